#pragma once

#include <QString>

#include <memory>

class QLockFile;
class QWebEngineProfile;

namespace bw {

// The portal browser's profile on disk: the portal's cookies under the data folder (a folder
// only the user can open), so that a portal's "remember this device" outlasts one check and
// later checks, the automatic and command-line ones too, pass without the person. Only cookies
// the portal itself gives a lifetime are kept; the HTTP cache stays in memory.
//
// One browser at a time holds the stored profile (a lock file in its folder). Another one,
// in this process or another, gets an off-the-record profile: it works as before, only without
// what the portal remembered.
class PortalProfile final
{
public:
    PortalProfile(const PortalProfile &) = delete;
    PortalProfile &operator=(const PortalProfile &) = delete;
    ~PortalProfile();

    // A profile for one portal page; the stored one when it is free, or becomes free within
    // waitMs (a check with nobody to answer the portal waits for the stored sign-in rather than
    // go without it). Delete the page first.
    static std::unique_ptr<PortalProfile> open(int waitMs = 0);

    QWebEngineProfile *profile() const { return m_profile; }
    bool isStored() const { return m_lock != nullptr; }

    // "<data folder>/portal-profile".
    static QString folder();
    // Forgets everything the portal stored (its cookies, so it asks for any one-time code
    // again). False, with *error in words, while a check holds the profile or the folder cannot
    // be removed.
    static bool forget(QString *error = nullptr);

private:
    PortalProfile() = default;

    QWebEngineProfile *m_profile = nullptr;
    std::unique_ptr<QLockFile> m_lock;
};

} // namespace bw
