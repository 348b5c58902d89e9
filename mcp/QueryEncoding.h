#pragma once

#include <QString>

// Percent-encodes a text for use as one value of a URL query: its UTF-8 bytes in %XX form except
// letters, digits and ! $ ' ( ) * + , - . / : ; = ? @ _ ~. "&" is encoded too, since it would
// otherwise end the value and start another query member.
QString percentEncodeQueryValue(const QString &value);
