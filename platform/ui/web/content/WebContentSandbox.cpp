#include "platform/ui/web/content/WebContentSandbox.h"

#include <cerrno>
#include <initializer_list>

#include <fcntl.h>
#include <sched.h>
#include <seccomp.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>

#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
#define ZAVO_SANDBOX_SANITIZED 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer) || __has_feature(undefined_behavior_sanitizer)
#define ZAVO_SANDBOX_SANITIZED 1
#endif
#endif

#ifdef ZAVO_SANDBOX_SANITIZED
#include <sanitizer/common_interface_defs.h>
#endif

namespace ui {

namespace {

// What laying a page out calls once its fonts are loaded (found by running
// the service's sample pages, the hostile pages of fuzz/regressions and
// pages in every script the fonts cover).
constexpr int kAllowed[] = {
    SCMP_SYS(read), SCMP_SYS(readv), SCMP_SYS(write), SCMP_SYS(writev),
    SCMP_SYS(recvfrom), SCMP_SYS(recvmsg), SCMP_SYS(sendto), SCMP_SYS(sendmsg),
    SCMP_SYS(poll), SCMP_SYS(ppoll), SCMP_SYS(close),
    SCMP_SYS(mmap), SCMP_SYS(munmap), SCMP_SYS(mprotect), SCMP_SYS(brk), SCMP_SYS(madvise), SCMP_SYS(mremap),
    SCMP_SYS(futex), SCMP_SYS(set_robust_list), SCMP_SYS(rseq),
    SCMP_SYS(clock_gettime), SCMP_SYS(clock_getres), SCMP_SYS(gettimeofday), SCMP_SYS(time),
    SCMP_SYS(nanosleep), SCMP_SYS(clock_nanosleep), SCMP_SYS(sched_yield), SCMP_SYS(pause),
    SCMP_SYS(getrusage), SCMP_SYS(getrlimit),
    // Each request's CPU is counted by the timer made at start (its share
    // set again as each request comes).
    SCMP_SYS(timer_settime), SCMP_SYS(timer_gettime),
    SCMP_SYS(getpid), SCMP_SYS(gettid), SCMP_SYS(getrandom),
    SCMP_SYS(rt_sigaction), SCMP_SYS(rt_sigprocmask), SCMP_SYS(rt_sigreturn), SCMP_SYS(sigaltstack),
    SCMP_SYS(restart_syscall), SCMP_SYS(exit), SCMP_SYS(exit_group),
};

// One argument's test, every field named (the library's macros leave the
// second datum out, which the stricter compiler warns of). As the macros:
// a masked test takes the mask first, then the value.
scmp_arg_cmp argument(unsigned index, scmp_compare op, scmp_datum_t a, scmp_datum_t b = 0)
{
    return scmp_arg_cmp { index, op, a, b };
}

// What a thread is made with (pthread_create), and what it may not ask.
constexpr scmp_datum_t kThreadFlags = CLONE_VM | CLONE_FS | CLONE_FILES | CLONE_SIGHAND | CLONE_THREAD | CLONE_SYSVSEM;
constexpr scmp_datum_t kNotAThread = CLONE_NEWNS | CLONE_NEWCGROUP | CLONE_NEWUTS | CLONE_NEWIPC | CLONE_NEWUSER
    | CLONE_NEWPID | CLONE_NEWNET | CLONE_PTRACE | CLONE_VFORK | CLONE_UNTRACED;

#ifdef ZAVO_SANDBOX_SANITIZED
// The sanitizers' runtimes. Told before the filter, they keep the map of
// the process and start their symbolizer while they still may; their leak
// checker at exit stops the threads from a tracer that shares the
// process's memory (a clone with CLONE_VM), attaches to them by ptrace and
// asks and sets the process's state by prctl; their reports stat and read
// what they have open. A file is still not opened.
constexpr int kSanitizerNeeds[] = {
    SCMP_SYS(ptrace), SCMP_SYS(wait4), SCMP_SYS(waitid), SCMP_SYS(prctl), SCMP_SYS(getppid),
    SCMP_SYS(sched_getaffinity), SCMP_SYS(fstat), SCMP_SYS(newfstatat), SCMP_SYS(lseek), SCMP_SYS(readlink),
    SCMP_SYS(getdents64), SCMP_SYS(pipe2), SCMP_SYS(dup2), SCMP_SYS(fcntl),
};
#endif

bool loadFilter()
{
    scmp_filter_ctx filter = seccomp_init(SCMP_ACT_KILL_PROCESS);
    if (!filter)
        return false;
    // Threads already running (Pango's) are filtered too.
    bool ok = seccomp_attr_set(filter, SCMP_FLTATR_CTL_TSYNC, 1) == 0;
    for (int call : kAllowed)
        ok = ok && seccomp_rule_add(filter, SCMP_ACT_ALLOW, call, 0) == 0;
    const scmp_datum_t self = scmp_datum_t(::getpid());
    ok = ok
        && seccomp_rule_add(filter, SCMP_ACT_ALLOW, SCMP_SYS(clone), 1,
               argument(0, SCMP_CMP_MASKED_EQ, kThreadFlags | kNotAThread, kThreadFlags)) == 0
        && seccomp_rule_add(filter, SCMP_ACT_ERRNO(ENOSYS), SCMP_SYS(clone3), 0) == 0
        && seccomp_rule_add(filter, SCMP_ACT_ALLOW, SCMP_SYS(prlimit64), 1, argument(0, SCMP_CMP_EQ, 0)) == 0
        && seccomp_rule_add(filter, SCMP_ACT_ALLOW, SCMP_SYS(tgkill), 1, argument(0, SCMP_CMP_EQ, self)) == 0
        && seccomp_rule_add(filter, SCMP_ACT_ALLOW, SCMP_SYS(access), 1, argument(1, SCMP_CMP_EQ, R_OK)) == 0;
    ok = ok && seccomp_rule_add(filter, SCMP_ACT_ERRNO(EACCES), SCMP_SYS(open), 0) == 0
        && seccomp_rule_add(filter, SCMP_ACT_ERRNO(EACCES), SCMP_SYS(openat), 0) == 0;
#ifdef ZAVO_SANDBOX_SANITIZED
    for (int call : kSanitizerNeeds)
        ok = ok && seccomp_rule_add(filter, SCMP_ACT_ALLOW, call, 0) == 0;
    ok = ok
        && seccomp_rule_add(filter, SCMP_ACT_ALLOW, SCMP_SYS(clone), 1,
               argument(0, SCMP_CMP_MASKED_EQ, CLONE_VM | CLONE_THREAD | kNotAThread, CLONE_VM | CLONE_UNTRACED)) == 0;
#endif
    ok = ok && seccomp_load(filter) == 0;
    seccomp_release(filter);
    return ok;
}

bool setLimit(int resource, rlim_t value)
{
    rlimit limit { value, value };
    return ::setrlimit(resource, &limit) == 0;
}

} // namespace

bool WebContentSandbox::isolate() { return ::unshare(CLONE_NEWUSER | CLONE_NEWNET) == 0; }

bool WebContentSandbox::enter(int socket, bool isolated)
{
    if (::chdir("/") != 0)
        return false;
    // Nothing of the app's is read or written through 0-2; nothing but the
    // socket is kept above them.
    const int null = ::open("/dev/null", O_RDWR | O_CLOEXEC);
    if (null < 0)
        return false;
#ifdef ZAVO_SANDBOX_SANITIZED
    const int lastToNull = 1;
#else
    const int lastToNull = 2;
#endif
    for (int fd = 0; fd <= lastToNull; ++fd)
        if (fd != null && ::dup2(null, fd) != fd)
            return false;
    if (null > lastToNull && null != socket)
        ::close(null);
    if (socket != 3 && ::dup2(socket, 3) != 3)
        return false;
    ::close_range(4, ~0u, 0);
    bool ok = setLimit(RLIMIT_FSIZE, 0) && setLimit(RLIMIT_NOFILE, kDescriptors) && setLimit(RLIMIT_CORE, 0);
    if (isolated)
        ok = ok && setLimit(RLIMIT_NPROC, kThreads);
#ifdef ZAVO_SANDBOX_SANITIZED
    __sanitizer_sandbox_on_notify(nullptr);
#endif
    return ok && ::prctl(PR_SET_NO_NEW_PRIVS, 1, 0, 0, 0) == 0 && loadFilter();
}

} // namespace ui
