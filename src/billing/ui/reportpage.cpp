/*
 * Builds the Report tab: the report view, a footer of three colour swatches for free, mixed and
 * text rows, and save and export buttons. Row colours live in the host's display fields;
 * showRowColors copies them to the swatches and the view, and a click on a swatch writes its
 * colours back to the fields and asks the host to rebuild its output. The page keeps the last HTML
 * document it was given, which save and export read.
 */
#include "reportpage.h"

#include "cachefiles.h"
#include "colorlabel.h"
#include "colorprompt.h"
#include "messages.h"
#include "pagewidgets.h"
#include "reportexport.h"
#include "reportfields.h"
#include "reporthost.h"
#include "reportview.h"
#include "savefileprompt.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace bw {

namespace {

const QString kRowColorTip =
    QStringLiteral("Left click to set font colour - Right Click to set Background colour");

} // namespace

ReportPage::ReportPage(ReportHost &host, QWidget *parent)
    : QFrame(parent)
    , m_host(host)
{
    setObjectName(QStringLiteral("fraReport"));

    m_view = new ReportView(this);
    fraReportFooter = namedFrame(this, "fraReportFooter", true);
    auto *footer = new QHBoxLayout(fraReportFooter);
    footer->setContentsMargins(6, 3, 6, 3);
    footer->addWidget(new QLabel(QStringLiteral("Set Row Colour"), fraReportFooter));
    const std::array<QString, 3> captions = {QStringLiteral("Free"), QStringLiteral("Mixed"),
                                             QStringLiteral("Text")};
    // Swatches 0, 1 and 2 stand for Free, Mixed and Text, matching the cases of
    // lblSetColor_MouseDown and the colour pairs in showRowColors.
    for (int i = 0; i < 3; ++i) {
        m_lblSetColor[i] = new ColorLabel(captions[i], fraReportFooter);
        m_lblSetColor[i]->setObjectName(QStringLiteral("lblSetColor%1").arg(i));
        m_lblSetColor[i]->setMinimumSize(56, 20);
        m_lblSetColor[i]->setToolTip(kRowColorTip);
        footer->addWidget(m_lblSetColor[i]);
        // i is captured by value so each swatch reports its own index.
        connect(m_lblSetColor[i], &ColorLabel::MouseDown, this,
                [this, i](Qt::MouseButton button) { lblSetColor_MouseDown(i, button); });
    }

    cmdSave = new QPushButton(QStringLiteral("&Save Report.."), this);
    cmdSave->setObjectName(QStringLiteral("cmdSave"));
    cmdExport = new QPushButton(QStringLiteral("Export..."), this);
    cmdExport->setObjectName(QStringLiteral("cmdExport"));
    connect(cmdSave, &QPushButton::clicked, this, &ReportPage::saveReport);
    connect(cmdExport, &QPushButton::clicked, this, &ReportPage::exportRows);

    auto *bottom = new QHBoxLayout;
    bottom->addWidget(cmdSave);
    bottom->addWidget(cmdExport);
    bottom->addStretch(1);
    bottom->addWidget(fraReportFooter);
    auto *page = new QVBoxLayout(this);
    page->setContentsMargins(2, 2, 2, 4);
    page->addWidget(m_view, 1);
    page->addLayout(bottom);
    m_view->setMinimumWidth(320);
}

ReportPage::~ReportPage() = default;

void ReportPage::showRowColors(const MainDisplayFields &f)
{
    // The swatches and the view's model both take the same six colours, read from the fields each
    // time.
    m_lblSetColor[0]->setForeColor(f.mlngColorFree);
    m_lblSetColor[0]->setBackColor(f.mlngColorBackFree);
    m_lblSetColor[1]->setForeColor(f.mlngColorMixed);
    m_lblSetColor[1]->setBackColor(f.mlngColorBackMixed);
    m_lblSetColor[2]->setForeColor(f.mlngColorNonFree);
    m_lblSetColor[2]->setBackColor(f.mlngColorBackNonFree);
    ReportModel::RowColors colors;
    colors.freeText = f.mlngColorFree;
    colors.freeBack = f.mlngColorBackFree;
    colors.mixedText = f.mlngColorMixed;
    colors.mixedBack = f.mlngColorBackMixed;
    colors.nonFreeText = f.mlngColorNonFree;
    colors.nonFreeBack = f.mlngColorBackNonFree;
    m_view->setRowColors(colors);
}

void ReportPage::setReportTable(std::shared_ptr<const ReportTable> table)
{
    m_view->setTable(std::move(table));
}

void ReportPage::setFreeRowsShown(bool shown)
{
    // Only the Free and Mixed swatches hide; the Text swatch stays.
    m_lblSetColor[0]->setVisible(shown);
    m_lblSetColor[1]->setVisible(shown);
}

void ReportPage::lblSetColor_MouseDown(int index, Qt::MouseButton button)
{
    // The left button edits the text colour and the right button the background; other buttons do
    // nothing.
    if (button != Qt::LeftButton && button != Qt::RightButton)
        return;
    ColorLabel *label = m_lblSetColor[index];
    const bool text = button == Qt::LeftButton;
    // The prompt opens at the swatch's present colour.
    if (const std::optional<quint32> chosen =
            promptColor(window(), text ? label->foreColor() : label->backColor())) {
        if (text)
            label->setForeColor(*chosen);
        else
            label->setBackColor(*chosen);
    }
    // The fields are written from the swatch even when no colour was chosen; they then get the
    // colours the swatch already showed.
    MainDisplayFields &f = m_host.displayFields();
    switch (index) {
    case 0:
        f.mlngColorFree = label->foreColor();
        f.mlngColorBackFree = label->backColor();
        break;
    case 1:
        f.mlngColorMixed = label->foreColor();
        f.mlngColorBackMixed = label->backColor();
        break;
    default:
        f.mlngColorNonFree = label->foreColor();
        f.mlngColorBackNonFree = label->backColor();
        break;
    }
    // The rows repaint in their new colours at once; the rebuild restyles the document.
    showRowColors(f);
    m_host.WriteOutput();
}

void ReportPage::setReportDocument(const QString &html)
{
    // Only stored; save and export read it when their button is pressed.
    m_document = html;
}

QString ReportPage::suggestedName(const QString &ext) const
{
    // The name follows the month key and whether the report is unbilled, with the given extension.
    return suggestedSaveName(m_host.displayFields().mstrMonthKey, m_host.unbilledReport(), ext);
}

void ReportPage::saveReport()
{
    const QString fileName =
        promptSaveFileName(window(), QStringLiteral("htm"), suggestedName(QStringLiteral("htm")));
    // An empty name from the prompt or a refused overwrite stops before anything is written, as
    // does a document from which no markup could be made.
    if (fileName.isEmpty() || !confirmOverwrite(fileName))
        return;
    const std::optional<QString> markup = documentMarkup(m_document);
    if (!markup)
        return;
    // A failed write has shown its own error; it is not followed by a success message.
    if (SaveFileData(fileName, *markup, false, FileAccess::Usual))
        showMessage(QStringLiteral("File saved successfully"), MsgIcon::Information);
}

void ReportPage::exportRows()
{
    const QString fileName =
        promptSaveFileName(window(), QStringLiteral("csv"), suggestedName(QStringLiteral("csv")));
    if (fileName.isEmpty() || !confirmOverwrite(fileName))
        return;
    const std::optional<QString> rows = exportUsageRows(m_document);
    if (!rows)
        return;
    // Unlike saving, a successful export shows no message.
    SaveFileData(fileName, *rows, false, FileAccess::Usual);
}

} // namespace bw
