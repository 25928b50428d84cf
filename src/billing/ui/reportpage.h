#pragma once

#include <QFrame>

#include <array>
#include <memory>

class QPushButton;

namespace bw {

class ColorLabel;
class ReportHost;
class ReportView;
struct MainDisplayFields;
struct ReportTable;

// The Report tab ("fraReport"): the report's rows (ReportView), the row colour labels under
// them and the Save Report and Export buttons. A row colour change goes into the main window's
// display fields and rebuilds the report through the host.
class ReportPage final : public QFrame
{
    Q_OBJECT

public:
    explicit ReportPage(ReportHost &host, QWidget *parent = nullptr);
    ~ReportPage() override;

    // The report document (HTML text): saved and exported as it is.
    void setReportDocument(const QString &html);
    const QString &reportDocument() const { return m_document; }
    // The rows the view shows, from the same build as the document.
    void setReportTable(std::shared_ptr<const ReportTable> table);

    // The row colour labels and the view's rows take the display fields' six row colours.
    void showRowColors(const MainDisplayFields &fields);
    // The Free and Mixed labels are shown only for a night-unlimited plan.
    void setFreeRowsShown(bool shown);

    // Save Report: asks for a name and writes the document's markup.
    void saveReport();
    // Export: asks for a name and writes the usage rows as comma-separated text.
    void exportRows();

    // 0 Free, 1 Mixed, 2 Text (non-free).
    const std::array<ColorLabel *, 3> &lblSetColor() const { return m_lblSetColor; }
    ReportView *reportView() const { return m_view; }

private:
    // "bandwatch-<month>-<billed|unbilled>.<ext>", the name the save dialogs suggest.
    QString suggestedName(const QString &ext) const;

    void lblSetColor_MouseDown(int index, Qt::MouseButton button);

    ReportHost &m_host;
    QString m_document;

    ReportView *m_view = nullptr;
    QFrame *fraReportFooter = nullptr;
    std::array<ColorLabel *, 3> m_lblSetColor{};
    QPushButton *cmdSave = nullptr;
    QPushButton *cmdExport = nullptr;
};

} // namespace bw
