#include "FileReplacement_p.h"

#include <fcntl.h>
#include <pthread.h>
#include <signal.h>
#include <sys/random.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <climits>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <string>

#include "PictureRefusals_p.h"

namespace pictures {

namespace {

// The signals by which a process is told to stop: at its terminal (SIGINT), by kill or a
// shutdown (SIGTERM), and when its terminal or session goes away (SIGHUP).
constexpr int endingSignals[] = {SIGINT, SIGTERM, SIGHUP};

// The files the signal handler removes: an entry for each TFileReplacement alive, enough for
// every thread that writes at once (a further writer waits for one). The handler may run at any
// moment on any thread, while other threads go on, so it reads an entry as a sequence lock: the
// version is odd while the path changes, and a path read between two equal even versions is
// whole. Everything it reads is a lock-free atomic, so it never sees half a path, nor a path
// that meanwhile went to another file.
constexpr int entryCount = 64;
struct TEntry {
    std::atomic<bool> taken{false};   // held by a TFileReplacement
    std::atomic<uint32_t> version{0};
    // The process that made the file: a child forked meanwhile, which inherits this table, must
    // leave its parent's files alone when it is stopped.
    std::atomic<pid_t> owner{0};
    std::atomic<char> path[PATH_MAX];   // "" while the entry names no file
};
static_assert(std::atomic<bool>::is_always_lock_free &&
                  std::atomic<uint32_t>::is_always_lock_free &&
                  std::atomic<pid_t>::is_always_lock_free && std::atomic<char>::is_always_lock_free,
              "the signal handler may read only lock-free atomics");
TEntry entries[entryCount];
std::atomic<uint32_t> entriesGivenBack{0};   // what a writer waiting for an entry waits on

// Writes file (a path the kernel took, so shorter than PATH_MAX) into the entry, or "" to clear it.
void Name(TEntry& entry, const char* file)
{
    const uint32_t version = entry.version.load(std::memory_order_relaxed);
    entry.version.store(version + 1, std::memory_order_relaxed);
    // Released, so that a handler that reads a changed byte also sees the odd version before it.
    size_t length = 0;
    for (; file[length] != '\0' && length + 1 < PATH_MAX; ++length)
        entry.path[length].store(file[length], std::memory_order_release);
    entry.path[length].store('\0', std::memory_order_release);
    entry.owner.store(getpid(), std::memory_order_release);
    entry.version.store(version + 2, std::memory_order_release);
}

// An entry of its own for a new file. Mutexes are left out: a child forked while another thread
// held one could never write.
int TakeEntry()
{
    for (;;) {
        const uint32_t givenBack = entriesGivenBack.load(std::memory_order_acquire);
        for (int index = 0; index < entryCount; ++index)
            if (!entries[index].taken.load(std::memory_order_relaxed) &&
                !entries[index].taken.exchange(true, std::memory_order_acquire))
                return index;
        entriesGivenBack.wait(givenBack, std::memory_order_acquire);   // until one comes back
    }
}

void GiveBack(int index)
{
    Name(entries[index], "");
    entries[index].taken.store(false, std::memory_order_release);
    entriesGivenBack.fetch_add(1, std::memory_order_release);
    entriesGivenBack.notify_all();
}

// Async-signal-safe: atomic loads, getpid, unlink, sigaction and raise.
void RemoveReplacementsAndEnd(int signal)
{
    const pid_t self = getpid();
    for (TEntry& entry : entries) {
        const uint32_t version = entry.version.load(std::memory_order_acquire);
        if (version % 2 != 0)
            continue;   // changing: see TFileReplacement's constructor
        char path[PATH_MAX];
        size_t length = 0;
        for (; length + 1 < PATH_MAX; ++length) {
            path[length] = entry.path[length].load(std::memory_order_acquire);
            if (path[length] == '\0')
                break;
        }
        path[length] = '\0';
        const bool ours = entry.owner.load(std::memory_order_acquire) == self;
        if (length > 0 && ours && entry.version.load(std::memory_order_relaxed) == version)
            unlink(path);
    }
    struct sigaction fallback {};
    fallback.sa_handler = SIG_DFL;
    sigemptyset(&fallback.sa_mask);
    sigaction(signal, &fallback, nullptr);
    // Held back until this handler returns; then the default action ends the process, which
    // dies of the signal as it would have.
    raise(signal);
}

// Holds back the ending signals in this thread for its lifetime, so that a handler in this
// thread cannot come between the making of a file and its entry. A signal that another thread
// takes in those few instructions is the one way a file can still be left behind.
class TSignalsHeld {
public:
    TSignalsHeld()
    {
        sigset_t held;
        sigemptyset(&held);
        for (const int signal : endingSignals)
            sigaddset(&held, signal);
        pthread_sigmask(SIG_BLOCK, &held, &before);
    }
    ~TSignalsHeld() { pthread_sigmask(SIG_SETMASK, &before, nullptr); }
    TSignalsHeld(const TSignalsHeld&) = delete;
    TSignalsHeld& operator=(const TSignalsHeld&) = delete;

private:
    sigset_t before;
};

[[noreturn]] void RefuseCreation(const std::string& path, int error)
{
    RefuseToWrite(path, std::string("the file cannot be created (") + std::strerror(error) + ")");
}

constexpr int linksFollowed = 40;   // as many as the kernel follows in one path

// Where path leads once the symbolic links at its end are followed, a relative one from the
// folder of the link that holds it: path itself when it is no link. There may be no file there
// yet: writing through a link to nothing makes the file it names, as the shell's ">" does.
std::string FollowLinks(const std::string& path)
{
    std::string target = path;
    for (int links = 0;; ++links) {
        struct stat status {};
        if (lstat(target.c_str(), &status) != 0 || !S_ISLNK(status.st_mode))
            return target;
        if (links == linksFollowed)
            RefuseCreation(path, ELOOP);
        std::string destination(PATH_MAX, '\0');   // a link holds less than PATH_MAX bytes
        const ssize_t length = readlink(target.c_str(), destination.data(), destination.size());
        if (length < 0)
            RefuseCreation(path, errno);
        destination.resize(size_t(length));
        const size_t slash = target.find_last_of('/');
        target = (!destination.empty() && destination.front() == '/') || slash == std::string::npos
                     ? destination
                     : target.substr(0, slash + 1) + destination;
    }
}

// The folder part of file, with its slash; "" for a name in the current folder.
std::string FolderOf(const std::string& file)
{
    const size_t slash = file.find_last_of('/');
    return slash == std::string::npos ? std::string() : file.substr(0, slash + 1);
}

// Puts six random letters or digits at the end of name, as mkstemps does.
void Randomise(std::string& name, size_t at)
{
    static const char letters[] =
        "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    static std::atomic<uint64_t> calls{0};
    uint64_t bits = 0;
    if (getrandom(&bits, sizeof bits, GRND_NONBLOCK) != ssize_t(sizeof bits))   // early at boot
        bits = (calls++ + 1) * 0x9E3779B97F4A7C15u ^ uint64_t(getpid());
    for (size_t letter = 0; letter < 6; ++letter, bits /= 62)
        name[at + letter] = letters[bits % 62];
}

// Flushes a written file, or the entry of a renamed one in its folder, to the disk.
bool SyncToDisk(const std::string& path, bool folder)
{
    const int descriptor = open(path.c_str(), (folder ? O_DIRECTORY : 0) | O_RDONLY | O_CLOEXEC);
    if (descriptor < 0)
        return false;
    const bool synced = fsync(descriptor) == 0;
    close(descriptor);
    return synced;
}

}   // namespace

void RemoveReplacementsOnSignals()
{
    struct sigaction removing {};
    removing.sa_handler = RemoveReplacementsAndEnd;
    sigemptyset(&removing.sa_mask);
    for (const int signal : endingSignals)   // one handler at a time
        sigaddset(&removing.sa_mask, signal);
    for (const int signal : endingSignals) {
        struct sigaction current {};
        if (sigaction(signal, nullptr, &current) == 0 && !(current.sa_flags & SA_SIGINFO) &&
            current.sa_handler == SIG_DFL)
            sigaction(signal, &removing, nullptr);
    }
}

TFileReplacement::TFileReplacement(const std::string& path, const std::string& extension)
    : path(path), target(FollowLinks(path))
{
    static std::once_flag handlersGiven;
    std::call_once(handlersGiven, RemoveReplacementsOnSignals);
    keepsOld = stat(target.c_str(), &old) == 0 && S_ISREG(old.st_mode);
    // While it is written the file is its writer's to read and write, and nobody else's beyond
    // what the old file allowed. It is made with open(O_EXCL) as mkstemps makes its files, but
    // in the mode wanted: mkstemps' 0600 would have to be widened to a new file's mode, which
    // takes the umask, and umask() reads it only by changing it for every thread at once.
    const mode_t mode = keepsOld ? (old.st_mode & 0777) | S_IRUSR | S_IWUSR : 0666;
    // A short name, whatever the length of path's: any name the folder holds can be written.
    std::string name = FolderOf(target) + ".sc-XXXXXX." + extension;
    const size_t letters = name.size() - extension.size() - 7;
    entry = TakeEntry();
    for (int attempt = 1;; ++attempt) {
        Randomise(name, letters);
        const TSignalsHeld held;
        const int descriptor =
            open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, mode);
        if (descriptor >= 0) {
            Name(entries[entry], name.c_str());
            if (keepsOld)
                fchmod(descriptor, mode);   // as asked, whatever the umask
            close(descriptor);
            temporary = std::move(name);
            return;
        }
        if (errno != EEXIST || attempt == 100) {
            const int error = errno;
            GiveBack(entry);
            RefuseCreation(path, error);
        }
    }
}

TFileReplacement::~TFileReplacement()
{
    if (entry < 0)
        return;   // put in place
    unlink(temporary.c_str());   // before its entry goes, so that a signal meanwhile finds it
    GiveBack(entry);
}

void TFileReplacement::PutInPlace()
{
    const int descriptor = open(temporary.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
    if (descriptor >= 0 && keepsOld) {
        // A process that may not give the file away keeps at least the group where it belongs
        // to it; a set-ID bit whose owner or group could not be kept is dropped, as cp -p does.
        const bool ownerKept = fchown(descriptor, old.st_uid, old.st_gid) == 0;
        const bool groupKept = ownerKept || fchown(descriptor, uid_t(-1), old.st_gid) == 0;
        mode_t mode = old.st_mode & 07777;
        if (!ownerKept && old.st_uid != geteuid())
            mode &= ~S_ISUID;
        if (!groupKept)
            mode &= ~S_ISGID;
        fchmod(descriptor, mode);
    }
    // On the disk before it takes the old file's place, so that a crash leaves the old picture
    // or the new one, never an empty file.
    const bool synced = descriptor >= 0 && fsync(descriptor) == 0;
    const int syncError = errno;
    if (descriptor >= 0)
        close(descriptor);
    if (!synced || std::rename(temporary.c_str(), target.c_str()) != 0)
        RefuseToWrite(path, std::string("the written picture could not be put in place (") +
                                std::strerror(synced ? errno : syncError) + ")");
    GiveBack(entry);
    entry = -1;
    const std::string folder = FolderOf(target);
    SyncToDisk(folder.empty() ? "." : folder, true);
}

}   // namespace pictures
