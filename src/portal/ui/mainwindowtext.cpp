/*
 * Supplies the main window's fixed strings and addresses, and the list of self-care hosts it
 * offers. The host list comes from the BANDWATCH_PORTAL_HOSTS environment variable when that names
 * any host, and from the built-in defaults otherwise. selectSiteMessage turns such a list into a
 * sentence.
 */
#include "mainwindowtext.h"

#include <QDir>

#include <algorithm>

namespace bw {

using namespace Qt::Literals::StringLiterals;

QStringList defaultSelfcareHosts()
{
    return {u"selfcare-south.telvanta.example"_s, u"selfcare-east.telvanta.example"_s};
}

QStringList selfcareHosts()
{
    QStringList hosts;
    const QString fromEnvironment = qEnvironmentVariable("BANDWATCH_PORTAL_HOSTS");
    // Empty pieces and pieces of only spaces are dropped, and the rest are trimmed: "a, ,b " gives
    // ["a", "b"].
    for (const QString &host : fromEnvironment.split(u',', Qt::SkipEmptyParts)) {
        if (!host.trimmed().isEmpty())
            hosts.append(host.trimmed());
    }
    // A variable that is unset, or that holds only commas and spaces, falls back to the defaults.
    return hosts.isEmpty() ? defaultSelfcareHosts() : hosts;
}

QString mainWindowTitle()
{
    return u"Bandwatch (South / East) 1.3"_s;
}

QString handOverText()
{
    return u"The portal is asking for something Bandwatch can't answer. Finish this page here; "
           u"Bandwatch carries on when the usage pages appear."_s;
}

QString selectSiteMessage(const QStringList &hosts)
{
    QStringList quoted;
    for (const QString &host : hosts)
        quoted.append(u'\'' + host + u'\'');
    // value(0) yields an empty string rather than failing when the list is empty.
    QString choices = quoted.value(0);
    // With three hosts a, b and c the choices read "'a', 'b' or 'c'"; with one host they read just
    // "'a'".
    if (quoted.size() > 1)
        choices = quoted.mid(0, quoted.size() - 1).join(u", "_s) + u" or "_s + quoted.last();
    return u"Please select your region's selfcare portal: "_s + choices + u". "_s;
}

QString passwordWarningText()
{
    const QString gap = u"\r\n\r\n"_s;
    return u"If this software is not working, check if telvanta portal is working."_s + gap +
           u"This software fetches data from Telvanta site and is not related to Telvanta in "
           "anyway. The software is provided in AS IS condition and we are not liable for any "
           "mistakes in this software."_s +
           gap + u"Download this software only from "_s + downloadAddress();
}

QString cacheExplanation()
{
    return u"Enabling cache will save the usage records to local cache file and this will allow "
           "checking usage using 'Use Cache Data' Tab (see top). This is useful for checking "
           "previous months usage. When cache is enabled, only newer records are retrieved when "
           "checking usage"_s;
}

QString plansAddress()
{
    return u"http://www.telvanta.example/broadband/plans.html"_s;
}

QString homePageAddress()
{
    return u"https://bandwatch.example.org/"_s;
}

QString downloadAddress()
{
    return u"https://bandwatch.example.org/download/"_s;
}

} // namespace bw
