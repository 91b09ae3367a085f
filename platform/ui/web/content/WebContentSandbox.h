#pragma once
// ui::WebContentSandbox: the wall around a web-content process, as a
// phone's web view has, drawn in two steps by the process itself
// (zavo-webcontent's main) so that a page's bytes are only ever read
// inside it:
//
//   isolate()  first thing, while the process has one thread: a user and a
//              network namespace of its own where the kernel allows them
//              (no network but a loopback that is down; the app's user has
//              no capability over anything outside).
//   enter()    once the fonts are loaded (WebContentFaces) and before the
//              first byte of a page: working folder "/", descriptors 0-2 on
//              the null device and none but the socket above them, no file
//              it may write (RLIMIT_FSIZE 0), a handful of descriptors, no
//              core file, no new privileges, and a system-call filter
//              (libseccomp) that ends the process (SIGSYS) on any call but
//              those laying out needs.
//
// The filter allows: reading and writing the descriptors it has (the
// socket), polling it, closing; memory (mmap, munmap, mprotect, brk,
// madvise, mremap); futexes; clocks and sleeps; its own resource use and
// limits (getrusage, prlimit of itself); threads, which Pango starts to
// match fonts for each new size (clone only with the flags of a thread;
// clone3, whose flags a filter cannot read, answers ENOSYS and the C
// library falls back to clone); signals to itself (abort); exit.
// A file may not be opened (open answers EACCES: a face every fallback
// could need is already loaded); cairo asks whether a font file is
// readable each time it makes a face for a new size, so access(path, R_OK)
// is answered, which tells whether a path is readable and nothing of it.
// socket, connect, fork, exec, ptrace, process_vm_readv and every other
// call end the process. The app sees a process that ended, as any crash:
// a failed load (WebContentProcess, WebView).
//
// The environment is empty: the app starts the process with none
// (WebContentProcess) and hands what it needs as arguments.
//
// Processes: Linux counts a process's threads against RLIMIT_NPROC, and
// Pango's font matching makes threads, so a count of 0 would end the first
// page with a new font size; in its own user namespace the count is the
// process's own threads, and the limit is kThreads. Without the namespace
// the count would be every process of the app's user, so it is left as
// given; the filter refuses fork and clone of a process either way.
//
// Under a sanitizer (ASan with UBSan, TSan builds) the runtime is told
// before the filter (it keeps the process's map and starts its symbolizer
// then), its own calls are allowed too (kSanitizerNeeds in the .cpp: its
// leak checker's tracer and ptrace, prctl, stat) while a file is still
// not opened, and stderr is kept, so that a report reaches the test.
namespace ui {

class WebContentSandbox {
public:
    // Threads the process may have inside its own user namespace.
    static constexpr unsigned long kThreads = 32;
    // Descriptors: 0-2, the socket, and a few the C library may want.
    static constexpr unsigned long kDescriptors = 8;

    // Whether a user and network namespace of its own could be made.
    static bool isolate();
    // Closes the sandbox around `socket` (kept as the only descriptor above
    // 2). False when a step that must hold failed: the process must not
    // read a page then.
    static bool enter(int socket, bool isolated);
};

} // namespace ui
