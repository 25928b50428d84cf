#include "outputfile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QSettings>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <mutex>
#include <sys/stat.h>
#include <unistd.h>

namespace bw {

namespace {

QString systemReason(int error)
{
    return QString::fromLocal8Bit(std::strerror(error));
}

// A write past the file size limit (ulimit -f) raises SIGXFSZ, whose default action ends the
// process without a word; ignored, the write fails with EFBIG and the reason can be told.
void ignoreFileSizeSignal()
{
    static std::once_flag once;
    std::call_once(once, [] {
        struct sigaction current = {};
        if (sigaction(SIGXFSZ, nullptr, &current) == 0 && current.sa_handler == SIG_DFL)
            std::signal(SIGXFSZ, SIG_IGN);
    });
}

// Writes straight to a file descriptor, so that a failing write keeps the system's reason
// (a buffered QFile loses it when the failure follows a short write: "Unknown error").
class DescriptorDevice final : public QIODevice
{
public:
    explicit DescriptorDevice(int fd)
        : m_fd(fd)
    {
        QIODevice::open(QIODevice::WriteOnly | QIODevice::Unbuffered);
    }

    bool isSequential() const override { return true; }
    bool failed() const { return m_failed; }

protected:
    qint64 readData(char *, qint64) override { return -1; }
    qint64 writeData(const char *data, qint64 length) override
    {
        qint64 done = 0;
        while (done < length) {
            const ssize_t n =
                ::write(m_fd, data + done, size_t(std::min<qint64>(length - done, 1 << 30)));
            if (n < 0 && errno == EINTR)
                continue;
            if (n <= 0) {
                setErrorString(n < 0 ? systemReason(errno) : QStringLiteral("Nothing written"));
                m_failed = true;
                return -1;
            }
            done += n;
        }
        return done;
    }

private:
    int m_fd;
    bool m_failed = false;
};

// What a name is written as.
struct Target
{
    QString path;        // the file to replace, or the name to write directly
    bool direct = false; // an existing device, pipe or socket
    QString error;       // why the name cannot be written
};

Target resolveTarget(const QString &name)
{
    if (name.isEmpty())
        return {{}, false, QStringLiteral("No file name")};
    const QByteArray native = QFile::encodeName(name);
    struct stat st = {};
    if (::stat(native.constData(), &st) == 0) {
        if (S_ISDIR(st.st_mode))
            return {{}, false, QStringLiteral("Is a folder")};
        if (!S_ISREG(st.st_mode))
            return {name, true, {}};
        // A regular file, perhaps reached through links: the file itself is replaced.
        const QString canonical = QFileInfo(name).canonicalFilePath();
        return {canonical.isEmpty() ? name : canonical, false, {}};
    }
    if (errno != ENOENT)
        return {{}, false, systemReason(errno)};
    // Nothing there yet; a dangling link names the file to create.
    QString path = name;
    for (int depth = 0; depth < 40; ++depth) {
        const QFileInfo info(path);
        if (!info.isSymLink())
            return {path, false, {}};
        path = info.symLinkTarget();
    }
    return {{}, false, systemReason(ELOOP)};
}

} // namespace

class OutputFile::Private final
{
public:
    QString name;
    FileAccess access = FileAccess::Usual;
    bool direct = false;
    int fd = -1; // the direct output's own descriptor
    std::unique_ptr<QSaveFile> save;
    std::unique_ptr<DescriptorDevice> device;
    QString error;

    bool fail(const QString &reason)
    {
        error = reason.isEmpty() ? QStringLiteral("Unknown error") : reason;
        return false;
    }
    void closeDirect()
    {
        if (fd >= 0)
            ::close(fd);
        fd = -1;
    }
};

OutputFile::OutputFile(const QString &name, FileAccess access)
    : d(std::make_unique<Private>())
{
    d->name = name;
    d->access = access;
}

OutputFile::~OutputFile()
{
    d->device.reset();
    d->closeDirect();
    // An uncommitted QSaveFile removes its temporary file.
}

bool OutputFile::open()
{
    ignoreFileSizeSignal();
    d->error.clear();
    const Target target = resolveTarget(d->name);
    if (!target.error.isEmpty())
        return d->fail(target.error);
    d->direct = target.direct;
    if (target.direct) {
        // No O_CREAT, no O_TRUNC: a device or pipe is written as it is, and a name that stopped
        // being one in the meantime is not turned into a file here.
        d->fd = ::open(QFile::encodeName(target.path).constData(), O_WRONLY | O_NOCTTY | O_CLOEXEC);
        if (d->fd < 0)
            return d->fail(systemReason(errno));
        struct stat st = {};
        if (::fstat(d->fd, &st) != 0 || S_ISREG(st.st_mode) || S_ISDIR(st.st_mode)) {
            d->closeDirect();
            return d->fail(QStringLiteral("The file changed while it was being opened"));
        }
        d->device = std::make_unique<DescriptorDevice>(d->fd);
        return true;
    }
    d->save = std::make_unique<QSaveFile>(target.path);
    if (!d->save->open(QIODevice::WriteOnly))
        return d->fail(d->save->errorString());
    if (d->access == FileAccess::Private &&
        !d->save->setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner)) {
        const QString reason = d->save->errorString();
        d->save.reset();
        return d->fail(reason);
    }
    // Written through its descriptor (nothing is buffered in the QSaveFile), so that a failed
    // write says why.
    d->device = std::make_unique<DescriptorDevice>(int(d->save->handle()));
    return true;
}

QIODevice &OutputFile::device()
{
    Q_ASSERT(d->device);
    return *d->device;
}

bool OutputFile::commit()
{
    if (!d->device)
        return d->fail(d->error.isEmpty() ? QStringLiteral("The output is not open") : d->error);
    const bool failed = d->device->failed();
    const QString writeError = d->device->errorString();
    d->device.reset();
    if (d->direct) {
        const int fd = d->fd;
        d->fd = -1;
        if (failed) {
            ::close(fd);
            return d->fail(writeError);
        }
        if (::close(fd) != 0 && errno != EINTR)
            return d->fail(systemReason(errno));
        return true;
    }
    if (failed) {
        d->save->cancelWriting();
        d->save.reset();
        return d->fail(writeError);
    }
    if (!d->save->commit())
        return d->fail(d->save->errorString());
    return true;
}

QString OutputFile::errorString() const
{
    if (d->error.isEmpty() && d->device && d->device->failed())
        return d->device->errorString();
    return d->error;
}

bool OutputFile::isDirect() const
{
    return d->direct;
}

bool writeOutputFile(const QString &name, const QByteArray &bytes, FileAccess access,
                     QString *error)
{
    OutputFile out(name, access);
    // A failed write is remembered by the device and reported by commit, which also discards
    // the temporary file.
    const bool ok = out.open() && (out.device().write(bytes), out.commit());
    if (!ok && error)
        *error = out.errorString();
    return ok;
}

bool makePrivateFolder(const QString &path, QString *error)
{
    auto fail = [error](const QString &reason) {
        if (error)
            *error = reason;
        return false;
    };
    const QString folder = QDir::cleanPath(path);
    const QByteArray native = QFile::encodeName(folder);
    if (!QFileInfo(folder).isDir()) {
        const QString parent = QFileInfo(folder).absolutePath();
        if (!QDir().mkpath(parent))
            return fail(QStringLiteral("Cannot create the folder %1").arg(parent));
        // 0700 from the start, so the folder is never open to others, not even for a moment.
        if (::mkdir(native.constData(), 0700) != 0 && errno != EEXIST)
            return fail(systemReason(errno));
    }
    // The umask may have taken more; an older folder may allow more.
    if (::chmod(native.constData(), 0700) != 0)
        return fail(systemReason(errno));
    return true;
}

bool syncPrivately(QSettings &store)
{
    const QString file = store.fileName();
    if (!file.isEmpty())
        makePrivateFolder(QFileInfo(file).absolutePath());
    store.sync();
    if (!file.isEmpty() && QFileInfo(file).isFile())
        QFile::setPermissions(file, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    return store.status() == QSettings::NoError;
}

} // namespace bw
