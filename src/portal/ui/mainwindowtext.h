#pragma once

#include <QString>
#include <QStringList>

namespace bw {

// The main window's fixed texts and addresses, and the small rules behind its lists.

// The provider's two self-care hosts (south and east region), unless BANDWATCH_PORTAL_HOSTS
// (comma-separated host[:port]) names others, as the demo and the tests do.
QStringList selfcareHosts();
QStringList defaultSelfcareHosts();

// Title of the main window.
QString mainWindowTitle();

// What "Select selfcare site" asks for when no site is chosen: the hosts of the list, each in
// single quotes.
QString selectSiteMessage(const QStringList &hosts = selfcareHosts());
inline constexpr const char *kSelectSiteTitle = "Select selfcare site";

// The notice below the login form: three paragraphs, each pair separated by two CR LF.
QString passwordWarningText();

// What the "?" beside "Enable Cache" explains.
QString cacheExplanation();

// The bar above the portal browser while the check waits for the person to finish a page of
// the portal's that Bandwatch cannot answer.
QString handOverText();

// Addresses opened by the two link labels.
QString plansAddress();
QString homePageAddress();
QString downloadAddress();

} // namespace bw
