# draco is not built into the Windows converter: Debian's assimp patch that
# links the system's draco finds this and links nothing.
set(DRACO_LIBRARIES "")
