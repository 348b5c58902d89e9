#pragma once

#include <QByteArray>
#include <functional>
#include <memory>
#include <optional>

// A picture drawn off screen and not yet encoded. Drawing needs the widgets and so the main
// thread; encoding needs only the pixels, which the encoder holds, so it may run on any thread.
// The drawing may be left in short steps for the main thread to run one per turn of its event
// loop, so that routing goes on between them; the encoder reads what the last step drew.
class DrawnPicture {
public:
    using Encoder = std::function<std::optional<QByteArray>()>;
    // Runs the next step of the drawing: true while steps remain.
    using Step = std::function<bool()>;

    // A picture already encoded (a renderer that draws straight to PNG).
    DrawnPicture(QByteArray png)
        : m_encode([png = std::move(png)] { return std::optional<QByteArray>(png); })
    {
    }
    explicit DrawnPicture(Encoder encode)
        : m_encode(std::move(encode))
    {
    }
    DrawnPicture(Step step, Encoder encode)
        : m_step(std::make_shared<Step>(std::move(step)))
        , m_encode(std::move(encode))
    {
    }

    // One step of the drawing, on the main thread: true while more remain. Copies share them.
    bool drawStep()
    {
        if (!m_step || !*m_step)
            return false;
        if ((*m_step)())
            return true;
        *m_step = nullptr;
        return false;
    }
    // What encodes the picture once drawn; it holds no widget, so any thread may run it.
    const Encoder &encoder() const { return m_encode; }
    // The PNG bytes, none when drawing or encoding fails. Finishes the drawing first, so on the
    // main thread unless the steps are done.
    std::optional<QByteArray> encode()
    {
        while (drawStep()) { }
        return m_encode();
    }

private:
    std::shared_ptr<Step> m_step;
    Encoder m_encode;
};
