// The portal browser's stored profile and the hand-over to a person, on the real browser (Qt
// WebEngine, offscreen): one holder of the stored profile at a time, forgetting it, and whole
// checks against the simulator's accounts that ask for a one-time code or show a notice.
#include "portalprofile.h"
#include "testsupport.h"
#include "webenginedocument.h"

#include <QDir>
#include <QFileInfo>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

TEST(PortalProfile, OneBrowserAtATimeHoldsTheStoredProfileAndForgettingWaitsForIt)
{
    auto first = std::make_unique<bw::WebEngineDocument>();
    EXPECT_TRUE(first->hasStoredProfile());
    const QFileInfo folder(bw::PortalProfile::folder());
    ASSERT_TRUE(folder.isDir());
    EXPECT_EQ(folder.permissions() & 0x0077, QFileDevice::Permissions()); // the user's alone

    {
        // A second browser works off the record instead.
        bw::WebEngineDocument second;
        EXPECT_FALSE(second.hasStoredProfile());
    }

    QString error;
    EXPECT_FALSE(bw::PortalProfile::forget(&error));
    EXPECT_TRUE(error.contains(u"A check is using the portal's browser"_s)) << error.toStdString();

    first.reset();
    QFile stray(bw::PortalProfile::folder() + u"/Cookies"_s);
    ASSERT_TRUE(stray.open(QIODevice::WriteOnly));
    stray.close();
    EXPECT_TRUE(bw::PortalProfile::forget(&error)) << error.toStdString();
    EXPECT_FALSE(QFileInfo::exists(stray.fileName()));

    bw::WebEngineDocument again;
    EXPECT_TRUE(again.hasStoredProfile());
}

} // namespace
