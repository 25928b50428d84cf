/*
 * Drives showMessage and showError through the test recorder. The one queued answer is spent by
 * the first question, and each message, the error included, is stored in the recorder with the
 * newest last.
 */
#include "messages.h"
#include "testsupport.h"

#include <gtest/gtest.h>

TEST(Messages, GoThroughTheInstalledSinkWithQueuedAnswers)
{
    auto &rec = bw::test::recorder();
    rec.clear();
    rec.queueAnswer(bw::MsgAnswer::No);

    bw::Message question;
    question.text = QStringLiteral("Replace it?");
    question.icon = bw::MsgIcon::Question;
    question.buttons = bw::MsgButtons::YesNo;
    question.defaultButton = bw::MsgAnswer::No;
    EXPECT_EQ(bw::showMessage(question), bw::MsgAnswer::No);
    // With the queue empty the default button answers.
    EXPECT_EQ(bw::showMessage(question), bw::MsgAnswer::No);
    bw::showError(QStringLiteral("Disk full"));

    // Two questions and one error, so three.
    ASSERT_EQ(rec.messages().size(), 3);
    EXPECT_EQ(rec.last().text, QStringLiteral("Disk full"));
    EXPECT_TRUE(rec.last().title.isEmpty());
    EXPECT_EQ(rec.last().buttons, bw::MsgButtons::Ok);
}
