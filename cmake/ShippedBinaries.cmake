# The Windows binaries handed out: the module and every program the README
# offers to run on Windows. Each must load on every Windows from XP SP3 on;
# the import check covers every target named here.
set(PLOM_SHIPPED_TARGETS PLOMLoader_module vexohost render_bench plom)
