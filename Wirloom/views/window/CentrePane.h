#pragma once

#include <QPointer>
#include <QUrl>
#include <QWidget>

class AppModel;
class QMimeData;

// The middle of the editor: the welcome view while the document has no routes at all, else the
// routes table. It is the window's one drop target: local files dropped here open, each as a
// plain open, in their order; anything else is refused.
class CentrePane : public QWidget {
    Q_OBJECT
public:
    explicit CentrePane(AppModel &model, QWidget *parent = nullptr);

    // The welcome view or the routes table.
    QWidget *content() const { return m_content; }
    bool isDropTargeted() const { return m_dropTargeted; }

    // The local files a drag carries, in its order; empty when it carries none.
    static QList<QUrl> localFiles(const QMimeData *mime);

protected:
    void dragEnterEvent(QDragEnterEvent *event) override;
    void dragLeaveEvent(QDragLeaveEvent *event) override;
    void dropEvent(QDropEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void showContentForDocument();
    void setDropTargeted(bool targeted);

    AppModel &m_model;
    QPointer<QWidget> m_content;
    bool m_showsWelcome = false;
    QWidget *m_outline;
    bool m_dropTargeted = false;
};
