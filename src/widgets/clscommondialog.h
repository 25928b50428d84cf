#pragma once

#include <QByteArray>
#include <QPointer>
#include <QString>
#include <array>
#include <stdexcept>

class QWidget;

namespace bw {

// What the colour dialog is asked with, field by field as the dialog record passes it: the size
// of the record, the owner, the colour to start from and to return, the 16 custom colours and
// the flags (bit 1: start from rgbResult).
struct ColorDialogRecord
{
    quint32 lStructSize = 36;
    QWidget *hwndOwner = nullptr;
    quint32 rgbResult = 0;
    std::array<quint32, 16> custColors{};
    quint32 Flags = 0;
};

// The colour dialog itself, behind a seam so that tests choose a colour or cancel without a
// person. chooseColor returns 1 with record.rgbResult set to the chosen colour, 0 when the user
// cancelled, or another value with *extendedError set when the dialog failed.
class ColorDialogBackend
{
public:
    virtual ~ColorDialogBackend();
    virtual int chooseColor(ColorDialogRecord &record, quint32 *extendedError) = 0;
};

// Installs the process-wide colour dialog (not owned); nullptr restores the real QColorDialog.
void setColorDialogBackend(ColorDialogBackend *backend);
ColorDialogBackend &colorDialogBackend();

// The error ShowColor raises when the user cancels and CancelError is set.
class DialogError final : public std::runtime_error
{
public:
    DialogError(quint32 number, const QString &description);
    quint32 number() const { return m_number; }
    QString description() const { return m_description; }

private:
    quint32 m_number;
    QString m_description;
};

// Keeps the settings of the common dialogs as properties and shows the colour dialog: set FLAGS
// to 1 and Color to the current colour, call ShowColor, read Color back. Colours are 32-bit
// colour numbers (0x00BBGGRR). The file dialog settings are kept only.
class clsCommonDialog final
{
public:
    static constexpr quint32 kCancelErrorNumber = 0x8004037E; // object error base + 894
    static constexpr int kActionColor = 3;
    static constexpr quint32 kFlagStartFromColor = 1;

    // Shows the colour dialog. Returns true when a colour was chosen (then in Color); on cancel
    // returns false with Color unchanged, or throws DialogError ("Cancel Pressed") when
    // CancelError is set. Other failures leave their code in ExtendedError.
    bool ShowColor();

    int Action() const { return m_action; }
    qint32 APIReturn() const { return m_apiReturn; }
    quint32 ExtendedError() const { return m_extendedError; }

    bool CancelError() const { return m_cancelError; }
    void setCancelError(bool on) { m_cancelError = on; }
    quint32 Color() const { return m_color; }
    void setColor(quint32 color) { m_color = color; }
    quint32 FLAGS() const { return m_flags; }
    void setFLAGS(quint32 flags) { m_flags = flags; }
    quintptr hDC() const { return m_hDC; }
    void setHDC(quintptr dc) { m_hDC = dc; }
    // The window the dialog belongs to (the active window when unset).
    QWidget *owner() const { return m_owner; }
    void setOwner(QWidget *owner) { m_owner = owner; }

    // File dialog settings, kept only. The filter alternates descriptions and patterns,
    // separated by "|".
    QString Filter() const { return m_filter; }
    void setFilter(const QString &filter) { m_filter = filter; }
    int FilterIndex() const { return m_filterIndex; }
    void setFilterIndex(int index) { m_filterIndex = index; }
    QString DefaultExt() const { return m_defaultExt; }
    void setDefaultExt(const QString &ext) { m_defaultExt = ext; }
    QString DialogTitle() const { return m_dialogTitle; }
    void setDialogTitle(const QString &title) { m_dialogTitle = title; }
    QString InitDir() const { return m_initDir; }
    void setInitDir(const QString &dir) { m_initDir = dir; }
    QString FileTitle() const { return m_fileTitle; }
    void setFileTitle(const QString &title) { m_fileTitle = title; }
    qint32 MaxFileSize() const { return m_maxFileSize; }
    void setMaxFileSize(qint32 size) { m_maxFileSize = size; }
    qint32 Min() const { return m_min; }
    void setMin(qint32 value) { m_min = value; }
    qint32 Max() const { return m_max; }
    void setMax(qint32 value) { m_max = value; }
    QObject *Object() const { return m_object; }
    void setObject(QObject *object) { m_object = object; }

    // The filter in the dialogs' own form: every "|" a NUL, and one more NUL at the end.
    static QString ConvertFilter(const QString &filter);
    // The text up to its first NUL (all of it when there is none).
    static QString TrimAtNull(const QString &text);
    // Bytes as text, one character per byte, stopping at the first 0 byte.
    static QString BytesToText(const QByteArray &bytes);

private:
    int m_action = 0;
    qint32 m_apiReturn = 0;
    quint32 m_extendedError = 0;
    bool m_cancelError = false;
    quint32 m_color = 0;
    quint32 m_flags = 0;
    quintptr m_hDC = 0;
    QPointer<QWidget> m_owner;
    QString m_filter;
    int m_filterIndex = 0;
    QString m_defaultExt;
    QString m_dialogTitle;
    QString m_initDir;
    QString m_fileTitle;
    qint32 m_maxFileSize = 260;
    qint32 m_min = 0;
    qint32 m_max = 0;
    QPointer<QObject> m_object;
};

} // namespace bw
