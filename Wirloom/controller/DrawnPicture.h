#pragma once

#include <QByteArray>
#include <functional>
#include <optional>

// A picture drawn off screen and not yet encoded. Drawing needs the widgets and so the main
// thread; encoding needs only the pixels, which the encoder holds, so it may run on any thread.
class DrawnPicture {
public:
    using Encoder = std::function<std::optional<QByteArray>()>;

    // A picture already encoded (a renderer that draws straight to PNG).
    DrawnPicture(QByteArray png)
        : m_encode([png = std::move(png)] { return std::optional<QByteArray>(png); })
    {
    }
    explicit DrawnPicture(Encoder encode)
        : m_encode(std::move(encode))
    {
    }

    // The PNG bytes, none when encoding fails.
    std::optional<QByteArray> encode() const { return m_encode(); }

private:
    Encoder m_encode;
};
