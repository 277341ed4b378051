#pragma once

// A file opened by the system: a descriptor on POSIX systems, a HANDLE on Windows.
#ifdef _WIN32
using SystemFile = void*;
inline const SystemFile NoFile = reinterpret_cast<SystemFile>(-1);   // INVALID_HANDLE_VALUE
#else
using SystemFile = int;
inline constexpr SystemFile NoFile = -1;
#endif
