/*
 * Builds the report document's template once and hands every caller the same text by reference.
 * The template is one HTML page with two tables. The summary table has a month heading, the
 * KiloByte, MegaByte and GigaByte captions, their three value cells and a note slot. The detail
 * table has a heading and a caption row of seven columns, and ends at the slot where the usage
 * rows go. The twelve numbered pieces are adjacent string literals, so the compiler joins them
 * with nothing between them; a piece boundary may fall inside an attribute.
 */
#include "reporttemplate.h"

namespace bw {

// A function-local static is initialised on the first call, safely even if threads race to it, and
// lives until the program exits, so the returned reference never dangles.
const QString &reportTemplate()
{
    // Byte for byte as the report has always looked: the blanks and the tag split between the
    // second and third pieces belong to it.
    static const QString text = QString::fromUtf16(
        // 1
        u"<!DOCTYPE html PUBLIC \"-//W3C//DTD HTML 4.01 Transitional//EN\"><html><head> "
        u" <meta content=\"text/html; charset=ISO-8859-1\" http-equiv=\"content-type\">  <"
        u"title>Telvanta BroadBand Bandwidth Usage</title></head><body><table style=\"t"
        u"ext-align: left; width: 100%;\" border=\"1\" cellpadding=\"2\" cellspacing=\"2\">  "
        u"<tbody>    <tr>      <td colspan=\"3\" rowspan=\"1\">      Bandwidth usage summa"
        u"ry for ##month-year##     </td>    </tr>    <tr>      <td style=\"text-align:"
        u" center; color: rgb(255, 255, 255); background-color: rgb(51, 51, 255);\"><sp"
        u"an style=\"font-weight: bold;\">KiloByte</span></td>      <td style=\"text-alig"
        u"n: center; font-weight: bold; color: rgb(255, 255, 255); background-color: r"
        u"gb(51, 51, 255);\">MegaByte</td>      <td style=\"text-align: center; color: r"
        u"gb(255, 255, 255); background-color: rgb(51, 51, 255);\"><span style=\"font-we"
        u"ight: bold;\">GigaByte</span></td>    </tr>    <tr>"
        // 2
        u"<td style=\"text-align: center;\">##kb##</td>      <td style=\"text-align: cent"
        u"er;\">##mb##</td>      <td style="
        // 3
        u"\"text-align: center;\">##gb##</td>    </tr>##note##  </tbody></table><br>"
        // 4
        u"<table style=\"text-align: left; width: 100%;\" border=\"1\" cellpadding=\"2\" cel"
        u"lspacing=\"2\">  <tbody>    <tr>      <td colspan=\"12\" rowspan=\"1\">      Detai"
        u"l listing&nbsp;for ##month-year##     </td>    </tr>    <tr>  "
        // 5
        u"<td style=\"color: rgb(255, 255, 255); text-align: center; background-color: "
        u"rgb(51, 51, 255); font-weight: bold;\">From</td>      "
        // 6
        u"<td style=\"color: rgb(255, 255, 255); text-align: center; background-color: "
        u"rgb(51, 51, 255); font-weight: bold;\">To</td>      "
        // 7
        u"<td style=\"color: rgb(255, 255, 255); text-align: center; background-color: "
        u"rgb(51, 51, 255); font-weight: bold;\">Upload (KB)</td>      "
        // 8
        u"<td style=\"color: rgb(255, 255, 255); text-align: center; background-color: "
        u"rgb(51, 51, 255); font-weight: bold;\">Download (KB)</td>      "
        // 9
        u"<td style=\"color: rgb(255, 255, 255); text-align: center; background-color: "
        u"rgb(51, 51, 255); font-weight: bold;\">Total (KB)</td>      "
        // 10
        u"<td style=\"color: rgb(255, 255, 255); text-align: center; background-color: "
        u"rgb(51, 51, 255); font-weight: bold;\">Charged Bandwidth</td>      "
        // 11
        u"<td style=\"color: rgb(255, 255, 255); text-align: center; background-color: "
        u"rgb(51, 51, 255); font-weight: bold;\">&nbsp;&nbsp;&nbsp;&nbsp;Daily Total&nb"
        u"sp;&nbsp;&nbsp;&nbsp;</td>      "
        // 12
        u"</tr>##row##  </tbody></table><br></body></html>");
    // The text is const, so a caller that fills the placeholders works on its own copy and leaves
    // this shared template untouched for the next report.
    return text;
}

} // namespace bw
