#pragma once

#include <Qt>

class QLineEdit;
class QPainter;

// A text field without the keyboard focus whose text is wider than its room shows the text cut
// with an ellipsis (at the end the field chooses: the head for addresses, whose leaf is what an
// operator reads) and the whole text in its tooltip, instead of a text scrolled out of sight. With
// the focus it edits the whole text as usual. Called by the field's paintEvent before its own.
namespace FieldElision {
// True when it drew the cut text: the field then skips QLineEdit's paint of its text.
bool paint(QLineEdit &field, QPainter &painter, Qt::TextElideMode mode);
// Qt cuts a placeholder too long for its field by itself: the whole placeholder then shows in
// the field's tooltip, followed on each resize and change of text. For any field.
void followPlaceholder(QLineEdit &field);
} // namespace FieldElision
