/*
 * Hands out the browser profile for the portal. Whichever caller wins the lock file in the profile
 * folder gets the disk-backed profile, and every other caller gets an off-the-record one. forget
 * takes the same lock, so the stored data is not wiped while a browser is using it.
 */
#include "portalprofile.h"

#include "outputfile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLockFile>
#include <QStandardPaths>
#include <QWebEngineProfile>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace bw {

namespace {

constexpr auto kLockName = u"lock";

std::unique_ptr<QLockFile> takeLock(int waitMs = 0)
{
    const QString data = QStandardPaths::writableLocation(QStandardPaths::AppLocalDataLocation);
    // Both the data folder and the profile folder must exist as private folders before the lock
    // file can go there; if either cannot be made, no lock is taken.
    if (!makePrivateFolder(data) || !makePrivateFolder(PortalProfile::folder()))
        return nullptr;
    auto lock = std::make_unique<QLockFile>(PortalProfile::folder() + u'/' + kLockName);
    // A lock left by a process that died is taken over at once.
    lock->setStaleLockTime(0);
    // With waitMs 0 the lock is tried once; a negative wait is clamped to 0.
    if (!lock->tryLock(std::max(0, waitMs)))
        return nullptr;
    return lock;
}

} // namespace

// m_lock is a member, so it is released only after this body has deleted the profile.
PortalProfile::~PortalProfile()
{
    // The profile closes its files before the lock lets another browser open them.
    delete m_profile;
}

QString PortalProfile::folder()
{
    return QStandardPaths::writableLocation(QStandardPaths::AppLocalDataLocation) +
           u"/portal-profile"_s;
}

std::unique_ptr<PortalProfile> PortalProfile::open(int waitMs)
{
    std::unique_ptr<PortalProfile> out(new PortalProfile);
    out->m_lock = takeLock(waitMs);
    if (out->m_lock) {
        out->m_profile = new QWebEngineProfile(u"portal"_s);
        out->m_profile->setPersistentStoragePath(folder());
        out->m_profile->setCachePath(folder() + u"/cache"_s);
        out->m_profile->setHttpCacheType(QWebEngineProfile::MemoryHttpCache);
        out->m_profile->setPersistentCookiesPolicy(QWebEngineProfile::AllowPersistentCookies);
        out->m_profile->setSpellCheckEnabled(false);
        return out;
    }
    out->m_lock.reset();
    // Without a lock, isStored is false and the profile has no storage name, so nothing is written
    // to the shared folder.
    out->m_profile = new QWebEngineProfile; // no storage name: off the record
    return out;
}

bool PortalProfile::forget(QString *error)
{
    const std::unique_ptr<QLockFile> lock = takeLock();
    if (!lock) {
        if (error)
            *error = u"A check is using the portal's browser now. Try again when it has ended."_s;
        return false;
    }
    // Everything but the lock, which this call holds.
    bool removed = true;
    const QDir dir(folder());
    for (const QFileInfo &entry :
         dir.entryInfoList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot)) {
        if (entry.fileName() == kLockName)
            continue;
        // The new result is computed before `&& removed`, so every entry is still attempted after
        // an earlier one fails. Real directories are removed recursively, while symbolic links are
        // removed only as links.
        removed = (entry.isDir() && !entry.isSymLink() ? QDir(entry.filePath()).removeRecursively()
                                                       : QFile::remove(entry.filePath())) &&
                  removed;
    }
    if (!removed) {
        if (error)
            *error = u"The portal's stored sign-in in "_s + QDir::toNativeSeparators(folder()) +
                     u" could not be removed completely."_s;
        return false;
    }
    return true;
}

} // namespace bw
