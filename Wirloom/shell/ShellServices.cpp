/*
 * Answers queries so that callers take their cancelled or windowless branch: no frame, no chosen
 * file. The screen area has no optional to say so and comes back as a null rectangle of zero width
 * and height.
 */
#include "ShellServices.h"

void ShellServices::showPalette(const QString &)
{
}

void ShellServices::closePalette()
{
}

std::optional<QRectF> ShellServices::windowFrame() const
{
    return std::nullopt;
}

QRectF ShellServices::availableScreenArea() const
{
    return {};
}

void ShellServices::setWindowFrame(const QRectF &)
{
}

void ShellServices::setWindowMinimumSize(const QSizeF &)
{
}

void ShellServices::setClipboardText(const QString &)
{
}

QStringList ShellServices::chooseFilesToOpen(const QString &, const QStringList &)
{
    return {};
}

std::optional<QString> ShellServices::chooseFileToSave(
    const QString &, const QString &, const QStringList &)
{
    return std::nullopt;
}

void ShellServices::openURL(const QUrl &)
{
}
