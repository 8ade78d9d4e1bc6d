#pragma once
// Faults that cost people their files, made on purpose: a disk that fills up while a picture is
// written (as a limit on the file's size, or as a small disk), and a folder that turns read-only
// between the choice of a name and the write. Each holds for the guard's lifetime and is undone
// by its destructor.
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <csignal>
#include <cstddef>
#include <sched.h>
#include <unistd.h>

#include <string>
#include <utility>

// A full disk, as a limit on the size of the files this process (and the processes it starts)
// writes: a write past it fails with EFBIG where a full disk fails with ENOSPC, down the same
// paths. SIGXFSZ, which the kernel would otherwise send, is ignored, as the full disk sends none.
class TFullDisk {
public:
    explicit TFullDisk(rlim_t bytes)
    {
        getrlimit(RLIMIT_FSIZE, &before);
        rlimit limited = before;
        limited.rlim_cur = bytes;
        holds = setrlimit(RLIMIT_FSIZE, &limited) == 0;
        signalBefore = std::signal(SIGXFSZ, SIG_IGN);
    }
    ~TFullDisk()
    {
        setrlimit(RLIMIT_FSIZE, &before);
        std::signal(SIGXFSZ, signalBefore);
    }
    TFullDisk(const TFullDisk&) = delete;
    TFullDisk& operator=(const TFullDisk&) = delete;
    bool Holds() const { return holds; }

private:
    rlimit before{};
    void (*signalBefore)(int) = SIG_DFL;
    bool holds = false;
};

// A disk that is full, for real: a file system of the given bytes in memory, mounted over the
// folder (which shows its contents, nothing at first), so that a write past its room fails with
// ENOSPC. Only root may mount it, in a mount namespace of this process alone (each test runs as
// a process of its own); Holds() is false where it cannot be had.
class TSmallDisk {
public:
    TSmallDisk(std::string folder, size_t bytes) : folder(std::move(folder))
    {
        if (this->folder.empty() || geteuid() != 0)
            return;
        const std::string size = "size=" + std::to_string(bytes);
        mounted = unshare(CLONE_NEWNS) == 0 &&
                  mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) == 0 &&
                  mount("tmpfs", this->folder.c_str(), "tmpfs", 0, size.c_str()) == 0;
    }
    ~TSmallDisk()
    {
        if (mounted)
            umount2(folder.c_str(), MNT_DETACH);
    }
    TSmallDisk(const TSmallDisk&) = delete;
    TSmallDisk& operator=(const TSmallDisk&) = delete;
    bool Holds() const { return mounted; }

private:
    std::string folder;
    bool mounted = false;
};

// The folder turns read-only, its files still there. An ordinary user loses the right to write
// in it; root, whom permissions do not stop, gets it as a read-only mount of the folder over
// itself, in a mount namespace of this process alone (each test runs as a process of its own).
// Holds() is false where neither can be had.
class TReadOnlyFolder {
public:
    explicit TReadOnlyFolder(std::string folder) : folder(std::move(folder))
    {
        if (geteuid() != 0) {
            struct stat status {};
            holds = stat(this->folder.c_str(), &status) == 0 &&
                    chmod(this->folder.c_str(), 0555) == 0;
            mode = status.st_mode & 07777;
            return;
        }
        const char* const path = this->folder.c_str();
        mounted = unshare(CLONE_NEWNS) == 0 &&
                  mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) == 0 &&
                  mount(path, path, nullptr, MS_BIND, nullptr) == 0;
        holds = mounted &&
                mount(nullptr, path, nullptr, MS_REMOUNT | MS_BIND | MS_RDONLY, nullptr) == 0;
    }
    ~TReadOnlyFolder()
    {
        if (mounted)
            umount2(folder.c_str(), MNT_DETACH);
        else if (holds)
            chmod(folder.c_str(), mode);
    }
    TReadOnlyFolder(const TReadOnlyFolder&) = delete;
    TReadOnlyFolder& operator=(const TReadOnlyFolder&) = delete;
    bool Holds() const { return holds; }

private:
    std::string folder;
    mode_t mode = 0755;
    bool mounted = false;
    bool holds = false;
};
