/*
 * Shows the colour dialog for clsCommonDialog through a replaceable backend, which is a
 * QColorDialog unless another is installed. Colours travel in and out through a ColorDialogRecord.
 * The backend's return code decides whether Color changes, false is returned, or DialogError is
 * thrown. Static helpers convert filters and NUL-terminated texts.
 */
#include "clscommondialog.h"

#include "olecolor.h"

#include <QApplication>
#include <QColorDialog>

namespace bw {

namespace {

// The real dialog: QColorDialog, modal over the owner.
class QtColorDialogBackend final : public ColorDialogBackend
{
public:
    int chooseColor(ColorDialogRecord &record, quint32 *extendedError) override
    {
        *extendedError = 0;
        // The 16 colours fill QColorDialog's shared custom colour slots. ShowColor sets all of
        // them to 0xFFFFFF, so each call resets them.
        for (int i = 0; i < int(record.custColors.size()); ++i) {
            QColorDialog::setCustomColor(
                i, colorFromNumber(record.custColors[size_t(i)], QApplication::palette()));
        }
        // The record's owner wins, and the active window is used only when the record has none.
        QWidget *owner = record.hwndOwner ? record.hwndOwner : QApplication::activeWindow();
        QColorDialog dialog(owner);
        if (record.Flags & clsCommonDialog::kFlagStartFromColor)
            dialog.setCurrentColor(colorFromNumber(record.rgbResult, dialog.palette()));
        // Every result other than Accepted counts as a cancel, returning 0 with extendedError left
        // at 0.
        if (dialog.exec() != QDialog::Accepted)
            return 0;
        record.rgbResult = numberFromColor(dialog.selectedColor());
        return 1;
    }
};

ColorDialogBackend *g_backend = nullptr;

} // namespace

ColorDialogBackend::~ColorDialogBackend() = default;

void setColorDialogBackend(ColorDialogBackend *backend)
{
    g_backend = backend;
}

ColorDialogBackend &colorDialogBackend()
{
    static QtColorDialogBackend real;
    return g_backend ? *g_backend : real;
}

DialogError::DialogError(quint32 number, const QString &description)
    : std::runtime_error(description.toStdString())
    , m_number(number)
    , m_description(description)
{}

bool clsCommonDialog::ShowColor()
{
    m_action = kActionColor;
    m_apiReturn = 0;
    m_extendedError = 0;

    ColorDialogRecord record;
    record.hwndOwner = m_owner;
    record.rgbResult = m_color;
    record.custColors.fill(0xFFFFFF);
    record.Flags = m_flags;
    quint32 extended = 0;
    // The backend is looked up on every call, so one installed by a test takes effect at once.
    m_apiReturn = colorDialogBackend().chooseColor(record, &extended);

    if (m_apiReturn == 1) {
        m_color = record.rgbResult;
        return true;
    }
    // 0 means cancel. Any value other than 0 or 1 is a failure, and only then is the extended code
    // kept.
    if (m_apiReturn == 0) {
        if (m_cancelError)
            throw DialogError(kCancelErrorNumber, QStringLiteral("Cancel Pressed"));
        return false;
    }
    m_extendedError = extended;
    return false;
}

QString clsCommonDialog::ConvertFilter(const QString &filter)
{
    QString out = filter;
    // Example: "Text|*.txt" becomes "Text\0*.txt\0".
    out.replace(QLatin1Char('|'), QChar(u'\0'));
    out += QChar(u'\0');
    return out;
}

QString clsCommonDialog::TrimAtNull(const QString &text)
{
    const qsizetype at = text.indexOf(QChar(u'\0'));
    return at < 0 ? text : text.left(at);
}

QString clsCommonDialog::BytesToText(const QByteArray &bytes)
{
    const qsizetype at = bytes.indexOf('\0');
    // fromLatin1 maps each byte to exactly one character.
    return QString::fromLatin1(at < 0 ? bytes : bytes.left(at));
}

} // namespace bw
