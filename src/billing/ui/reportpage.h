#pragma once

#include <QFrame>

#include <array>
#include <memory>

class QPushButton;
class QTemporaryDir;
class QWebEngineView;

namespace bw {

class ColorLabel;
class ReportHost;
struct MainDisplayFields;

// The Report tab ("fraReport"): the report document, the row colour labels under it and the
// Save Report and Export buttons. A row colour change goes into the main window's display
// fields and rebuilds the report through the host.
class ReportPage final : public QFrame
{
    Q_OBJECT

public:
    explicit ReportPage(ReportHost &host, QWidget *parent = nullptr);
    ~ReportPage() override;

    // The report document (HTML text): shown here, saved and exported as it is.
    void setReportDocument(const QString &html);
    const QString &reportDocument() const { return m_document; }

    // The row colour labels take the display fields' six row colours.
    void showRowColors(const MainDisplayFields &fields);
    // The Free and Mixed labels are shown only for a night-unlimited plan.
    void setFreeRowsShown(bool shown);

    // Save Report: asks for a name and writes the document's markup.
    void saveReport();
    // Export: asks for a name and writes the usage rows as comma-separated text.
    void exportRows();

    // 0 Free, 1 Mixed, 2 Text (non-free).
    const std::array<ColorLabel *, 3> &lblSetColor() const { return m_lblSetColor; }
    QWebEngineView *WebBrowser1() const { return m_browser; }

private:
    // "bandwatch-<month>-<billed|unbilled>.<ext>", the name the save dialogs suggest.
    QString suggestedName(const QString &ext) const;

    void lblSetColor_MouseDown(int index, Qt::MouseButton button);

    ReportHost &m_host;
    QString m_document;
    std::unique_ptr<QTemporaryDir> m_documentDir;

    QWebEngineView *m_browser = nullptr;
    QFrame *fraReportFooter = nullptr;
    std::array<ColorLabel *, 3> m_lblSetColor{};
    QPushButton *cmdSave = nullptr;
    QPushButton *cmdExport = nullptr;
};

} // namespace bw
