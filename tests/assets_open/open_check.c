// A process-wide check on every file the program opens, loaded with
// LD_PRELOAD: open, openat, fopen and their 64-bit and fortified forms.
// A path outside the folders named in ZIRK_OPEN_ALLOW (':' between them) and
// the system's own (libraries, the loader's cache, /proc, /sys, /dev) is
// reported on standard error and ends the process at once with status 86.
// ZIRK_OPEN_LOG, when set, names a file that gets every path opened, one a line.
#define _GNU_SOURCE
// The plain and the 64-bit entry points are both defined here: the headers must
// not rename the one into the other.
#undef _FILE_OFFSET_BITS
#include <dlfcn.h>
#include <errno.h>
#include <fcntl.h>
#include <limits.h>
#include <stdarg.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <unistd.h>

// Signatures of the C library functions that the hooks below forward to. dlsym returns a plain
// void*, so a pointer must be cast to the matching type before it can be called. The variadic
// forms take an optional mode as their last argument.
typedef int (*OpenFn)(const char*, int, ...);
typedef int (*OpenAtFn)(int, const char*, int, ...);
typedef int (*Open2Fn)(const char*, int);
typedef int (*OpenAt2Fn)(int, const char*, int);
typedef int (*CreatFn)(const char*, mode_t);
typedef FILE* (*FopenFn)(const char*, const char*);
typedef FILE* (*FreopenFn)(const char*, const char*, FILE*);

static const char* const kSystem[] = {"/lib/", "/lib32/", "/lib64/", "/usr/lib/", "/usr/lib32/", "/usr/lib64/",
                                      "/etc/ld.so.cache", "/proc/", "/sys/", "/dev/"};

// Descriptor of the log: -2 means not tried yet, -1 means no log is wanted or it could not be
// opened, and 0 or more is the open file. A failed try is not repeated.
static int logFd = -2;

// Tells whether path is dir or lies inside it. The length n is passed because dir may be a slice
// of the ':' list, with no terminator at its end. An empty entry allows nothing, and the early
// return also keeps dir[n - 1] in bounds.
static int under(const char* path, const char* dir, size_t n) {
    if (n == 0) return 0;
    if (strncmp(path, dir, n) != 0) return 0;
    // "/a/b" allows "/a/b" itself and what is inside it, not "/a/bc".
    return dir[n - 1] == '/' || path[n] == '\0' || path[n] == '/';
}

// Lexically absolute and without "." and ".." (nothing is resolved on the disk).
static void normalise(const char* raw, int dirfd, char* out, size_t size) {
    char joined[PATH_MAX * 2];
    if (raw[0] == '/') {
        snprintf(joined, sizeof joined, "%s", raw);
    } else {
        char base[PATH_MAX] = "";
        if (dirfd == AT_FDCWD) {
            if (!getcwd(base, sizeof base)) base[0] = '\0';
        } else {
            // The link /proc/self/fd/N names the folder behind the descriptor, which gives a
            // relative openat path its base.
            char link[64];
            snprintf(link, sizeof link, "/proc/self/fd/%d", dirfd);
            const ssize_t n = readlink(link, base, sizeof base - 1);
            // readlink writes no terminator and returns -1 on failure, so this line ends the
            // string, or empties it when there is no result.
            base[n > 0 ? n : 0] = '\0';
        }
        snprintf(joined, sizeof joined, "%s/%s", base, raw);
    }
    // Builds the result one component at a time: "/a/./b/../c" grows to "/a", "/a/b", back to
    // "/a", then "/a/c". Without this, "/allowed/../other" would match the entry "/allowed".
    size_t len = 0;
    const char* p = joined;
    out[0] = '\0';
    while (*p) {
        while (*p == '/') ++p;
        const char* end = strchr(p, '/');
        const size_t n = end ? (size_t)(end - p) : strlen(p);
        if (n == 0) break;
        if (n == 1 && p[0] == '.') {
        } else if (n == 2 && p[0] == '.' && p[1] == '.') {
            while (len > 0 && out[len - 1] != '/') --len;
            // The loop above stopped just after a slash, which goes too. At the root len is
            // already 0, so ".." stays there.
            if (len > 0) --len;
            out[len] = '\0';
        } else if (len + n + 2 < size) {
            out[len++] = '/';
            memcpy(out + len, p, n);
            len += n;
            out[len] = '\0';
        }
        p += n;
    }
    if (len == 0) snprintf(out, size, "/");
}

// Runs before the real call, so a refused file is never opened. A null path is left for the real
// function to judge.
static void check(const char* raw, int dirfd) {
    if (!raw) return;
    const int saved = errno;
    char path[PATH_MAX * 2];
    normalise(raw, dirfd, path, sizeof path);
    if (logFd == -2) {
        const char* log = getenv("ZIRK_OPEN_LOG");
        static OpenFn realOpen;
        if (!realOpen) realOpen = (OpenFn)dlsym(RTLD_NEXT, "open");
        // The log is opened through the real function, because the hook would come back here with
        // logFd still at -2 and recurse. O_APPEND keeps the lines already in the file.
        logFd = log && *log && realOpen ? realOpen(log, O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644) : -1;
    }
    // Logging comes before the verdict, so a refused path is in the log as well.
    if (logFd >= 0) {
        char line[PATH_MAX * 2 + 2];
        const int n = snprintf(line, sizeof line, "%s\n", path);
        if (n > 0) (void)!write(logFd, line, (size_t)n);
    }
    int ok = 0;
    for (size_t i = 0; i < sizeof kSystem / sizeof kSystem[0] && !ok; ++i)
        ok = under(path, kSystem[i], strlen(kSystem[i]));
    const char* allow = getenv("ZIRK_OPEN_ALLOW");
    // Walks the list without changing the environment string: "/data:/tmp/x" gives slices of 5 and
    // 6 characters. Entries are compared as text with the normalised path, so they must be
    // absolute and free of "." and "..".
    while (!ok && allow && *allow) {
        const char* colon = strchr(allow, ':');
        const size_t n = colon ? (size_t)(colon - allow) : strlen(allow);
        ok = under(path, allow, n);
        allow = colon ? colon + 1 : NULL;
    }
    if (!ok) {
        char msg[PATH_MAX * 2 + 64];
        const int n = snprintf(msg, sizeof msg, "open-check: opened outside the allowed folders: %s\n", path);
        if (n > 0) (void)!write(2, msg, (size_t)n);
        // _exit skips exit handlers and stdio flushing, so no further code of the program runs.
        // The message went out by write and needs no flush.
        _exit(86);
    }
    // The caller must not see an errno left over from the check's own calls.
    errno = saved;
}

// Looks the real function up once, as the next definition after this library in the search order.
// It declares a static in the calling function, so it cannot be wrapped in a block of its own.
#define REAL(name, type) \
    static type real_##name; \
    if (!real_##name) real_##name = (type)dlsym(RTLD_NEXT, #name)

// Callers pass a mode only with O_CREAT or O_TMPFILE. Reading it in other cases would be
// undefined, so 0 stands in.
static mode_t modeOf(int flags, va_list ap) {
    return (flags & O_CREAT) || (flags & __O_TMPFILE) == __O_TMPFILE ? (mode_t)va_arg(ap, int) : 0;
}

int open(const char* path, int flags, ...) {
    va_list ap;
    va_start(ap, flags);
    const mode_t mode = modeOf(flags, ap);
    va_end(ap);
    check(path, AT_FDCWD);
    REAL(open, OpenFn);
    return real_open(path, flags, mode);
}

int open64(const char* path, int flags, ...) {
    va_list ap;
    va_start(ap, flags);
    const mode_t mode = modeOf(flags, ap);
    va_end(ap);
    check(path, AT_FDCWD);
    REAL(open64, OpenFn);
    return real_open64(path, flags, mode);
}

// dirfd goes to the check too, since a relative path starts at that folder and not at the working
// directory.
int openat(int dirfd, const char* path, int flags, ...) {
    va_list ap;
    va_start(ap, flags);
    const mode_t mode = modeOf(flags, ap);
    va_end(ap);
    check(path, dirfd);
    REAL(openat, OpenAtFn);
    return real_openat(dirfd, path, flags, mode);
}

int openat64(int dirfd, const char* path, int flags, ...) {
    va_list ap;
    va_start(ap, flags);
    const mode_t mode = modeOf(flags, ap);
    va_end(ap);
    check(path, dirfd);
    REAL(openat64, OpenAtFn);
    return real_openat64(dirfd, path, flags, mode);
}

// Fortified headers send two-argument calls here when the flags are not known at compile time, so
// there is no mode to forward.
int __open_2(const char* path, int flags) {
    check(path, AT_FDCWD);
    REAL(__open_2, Open2Fn);
    return real___open_2(path, flags);
}

int __open64_2(const char* path, int flags) {
    check(path, AT_FDCWD);
    REAL(__open64_2, Open2Fn);
    return real___open64_2(path, flags);
}

int __openat_2(int dirfd, const char* path, int flags) {
    check(path, dirfd);
    REAL(__openat_2, OpenAt2Fn);
    return real___openat_2(dirfd, path, flags);
}

int __openat64_2(int dirfd, const char* path, int flags) {
    check(path, dirfd);
    REAL(__openat64_2, OpenAt2Fn);
    return real___openat64_2(dirfd, path, flags);
}

int creat(const char* path, mode_t mode) {
    check(path, AT_FDCWD);
    REAL(creat, CreatFn);
    return real_creat(path, mode);
}

// The C library opens the file internally without passing through the open hook above, so streams
// need hooks of their own.
FILE* fopen(const char* path, const char* mode) {
    check(path, AT_FDCWD);
    REAL(fopen, FopenFn);
    return real_fopen(path, mode);
}

FILE* fopen64(const char* path, const char* mode) {
    check(path, AT_FDCWD);
    REAL(fopen64, FopenFn);
    return real_fopen64(path, mode);
}

// A null path, which asks for a new mode on the same stream, passes the check untouched.
FILE* freopen(const char* path, const char* mode, FILE* stream) {
    check(path, AT_FDCWD);
    REAL(freopen, FreopenFn);
    return real_freopen(path, mode, stream);
}
