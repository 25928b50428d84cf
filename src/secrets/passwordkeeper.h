#pragma once

#include <QObject>
#include <QString>

namespace bw {

class SecretStore;

// Where a remembered password is kept.
enum class PasswordPlace
{
    Checking,     // the keyring has not answered yet
    Keyring,      // the desktop keyring
    SettingsFile, // no keyring answered: the settings file, enciphered, as before keyrings
};

// Keeps the "Remember password" password in the desktop keyring when one answers, and in the
// settings file only when none does. A password still in the settings file (from an older
// version, or saved while no keyring ran) is taken from there and moved into the keyring at the
// next save, which then leaves the file's value empty.
//
// The keyring entry is named by the user id. Window-free: the main window shows the password
// read and the place.
class PasswordKeeper final : public QObject
{
    Q_OBJECT

public:
    // keyring: nullptr when there is none (the settings file keeps the password).
    explicit PasswordKeeper(SecretStore *keyring, QObject *parent = nullptr);

    // At start-up, with the stored user id, the password the settings file holds (deciphered,
    // may be empty) and whether "Remember password" is ticked. Asks the keyring; when the file
    // holds no password and one is remembered, the keyring's is reported by passwordRead().
    void start(const QString &account, const QString &filePassword, bool remembered);

    PasswordPlace place() const { return m_place; }
    // Why no keyring is used (PasswordPlace::SettingsFile), for the user.
    QString reason() const { return m_reason; }

    // At closing: stores the password in the keyring (remember) or removes it from there, and
    // returns the password the settings file must keep: empty unless remembered while no
    // keyring answers. Waits for the keyring at most as long as its time limit.
    QString save(const QString &account, const QString &password, bool remember);

Q_SIGNALS:
    void passwordRead(const QString &password);
    void placeChanged(bw::PasswordPlace place);

private:
    void setPlace(PasswordPlace place, const QString &reason = {});
    // Runs one request and waits for its answer.
    template <typename Request>
    bool await(Request request);

    SecretStore *m_keyring;
    PasswordPlace m_place = PasswordPlace::Checking;
    QString m_reason;
    QString m_startAccount;
};

} // namespace bw
