#pragma once

class QLabel;

namespace bw {

// Lets a label that shows a link be used from the keyboard: Tab stops on it and Enter or Space
// activates its link (linkActivated with the link's address), as a click on the link does.
void makeLinkKeyboardAccessible(QLabel *label);

} // namespace bw
