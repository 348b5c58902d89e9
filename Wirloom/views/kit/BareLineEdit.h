#pragma once

class QLineEdit;

// The kit's text fields draw their own rounded body: the line edit under the text keeps no frame
// or background of its own, and shows its text, placeholder and selection in the theme's colours.
namespace BareLineEdit {
void apply(QLineEdit &field);
} // namespace BareLineEdit
