#pragma once

#include <QString>

#include <functional>

namespace bw {

// What the walk and the log reader read from the main window's login form, at the moment they
// need it (txtUserName, txtPassword, txtPhoneNumber, optBilledType, cmbBilled).
struct PortalInputs
{
    QString userName;
    QString password;
    QString phoneNumber;
    bool unbilled = true; // "Unbilled usage" selected
    int billedIndex = 0;  // cmbBilled index, 0 = "Billed 1 - Latest"
};

using PortalInputSource = std::function<PortalInputs()>;

} // namespace bw
