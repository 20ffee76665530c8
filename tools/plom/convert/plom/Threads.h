#pragma once
// Threads, locks and waits of the converter's work on several threads:
// TThread, TMutex (with std::lock_guard, std::unique_lock) and TCondition.
// The C++ library's own where it has them; in plom.exe, whose runtime (the
// thread model that Windows XP loads) has none, Windows' own.
#ifdef _WIN32
#include "tools/plom/convert/plom/Threads_win32.h"
#else
#include <condition_variable>
#include <mutex>
#include <thread>

namespace convert {
using TThread = std::thread;
using TMutex = std::mutex;
using TCondition = std::condition_variable;
}  // namespace convert
#endif
