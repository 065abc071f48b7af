// A folder made read-only for the length of a test, also for root, whom write permissions do
// not stop: then the immutable attribute is set too, where the file system has one.
#pragma once

#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <string>

struct ReadOnlyFolder {
    std::string path; // ending in '/'
    bool immutable = false;

    explicit ReadOnlyFolder(const std::string& folder) : path(folder) {
        chmod(path.c_str(), 0555);
        if (geteuid() == 0) immutable = SetImmutable(true);
    }
    ~ReadOnlyFolder() {
        if (immutable) SetImmutable(false);
        chmod(path.c_str(), 0755);
    }
    // Whether the folder really refuses new files here; tests skip when it does not.
    bool Holds() const {
        std::string name = path + "probe.XXXXXX";
        int fd = mkstemp(name.data());
        if (fd < 0) return true;
        close(fd);
        unlink(name.c_str());
        return false;
    }

  private:
    bool SetImmutable(bool on) {
        int fd = open(path.c_str(), O_RDONLY | O_DIRECTORY);
        if (fd < 0) return false;
        int flags = 0;
        bool done = ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0;
        flags = on ? flags | FS_IMMUTABLE_FL : flags & ~FS_IMMUTABLE_FL;
        done = done && ioctl(fd, FS_IOC_SETFLAGS, &flags) == 0;
        close(fd);
        return done;
    }
};
