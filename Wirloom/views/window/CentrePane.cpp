#include "CentrePane.h"

#include "WindowViews.h"
#include "shell/AppModel.h"
#include "views/kit/KitPaint.h"
#include "views/kit/Theme.h"

#include <QDragEnterEvent>
#include <QMimeData>
#include <QPainter>
#include <QVBoxLayout>

namespace {
// The dashed outline over the pane while a file hovers over it; it takes no clicks.
class DropOutline : public QWidget {
public:
    explicit DropOutline(QWidget *parent)
        : QWidget(parent)
    {
        setAttribute(Qt::WA_TransparentForMouseEvents);
        hide();
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        QPen pen(Theme::accent(), 2);
        pen.setDashPattern({ 3, 2 }); // 6 drawn, 4 gap, in units of the pen's width
        pen.setCapStyle(Qt::FlatCap);
        pen.setJoinStyle(Qt::MiterJoin);
        painter.setPen(pen);
        // Inset 12, stroked inside its border: the line's middle is 1 further in.
        painter.drawPath(KitPaint::roundedRect(QRectF(rect()).adjusted(13, 13, -13, -13), 9));
    }
};
} // namespace

CentrePane::CentrePane(AppModel &model, QWidget *parent)
    : QWidget(parent)
    , m_model(model)
{
    setAcceptDrops(true);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    m_outline = new DropOutline(this);
    connect(&model.controller(), &ConnectionController::setlistChanged, this,
        &CentrePane::showContentForDocument);
    showContentForDocument();
}

// The test is on the document's full route list: routes hidden by a filter still count.
void CentrePane::showContentForDocument()
{
    const bool welcome = m_model.controller().document().routes.isEmpty();
    if (m_content && welcome == m_showsWelcome)
        return;
    m_showsWelcome = welcome;
    if (m_content) {
        m_content->hide();
        m_content->deleteLater();
    }
    m_content
        = welcome ? WindowViews::welcome(m_model, this) : WindowViews::routesTable(m_model, this);
    layout()->addWidget(m_content);
    m_outline->raise();
}

QList<QUrl> CentrePane::localFiles(const QMimeData *mime)
{
    QList<QUrl> files;
    if (!mime || !mime->hasUrls())
        return files;
    for (const QUrl &url : mime->urls()) {
        if (url.isLocalFile())
            files.append(url);
    }
    return files;
}

void CentrePane::dragEnterEvent(QDragEnterEvent *event)
{
    if (localFiles(event->mimeData()).isEmpty())
        return;
    event->acceptProposedAction();
    setDropTargeted(true);
}

void CentrePane::dragLeaveEvent(QDragLeaveEvent *)
{
    setDropTargeted(false);
}

void CentrePane::dropEvent(QDropEvent *event)
{
    setDropTargeted(false);
    const QList<QUrl> files = localFiles(event->mimeData());
    if (files.isEmpty())
        return;
    event->acceptProposedAction();
    // Opened after the drop returns, so the application the file came from is not kept waiting
    // while the file loads.
    QMetaObject::invokeMethod(
        this,
        [this, files] {
            for (const QUrl &file : files)
                m_model.open(file, false);
        },
        Qt::QueuedConnection);
}

void CentrePane::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    m_outline->setGeometry(rect());
}

void CentrePane::setDropTargeted(bool targeted)
{
    m_dropTargeted = targeted;
    m_outline->setVisible(targeted);
    if (targeted)
        m_outline->raise();
}
