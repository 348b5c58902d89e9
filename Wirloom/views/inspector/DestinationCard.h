#pragma once

#include "model/ConnectionRoute.h"
#include "model/OSCTarget.h"

#include <QUuid>
#include <QWidget>
#include <functional>

class AppModel;
class CommitField;
class FieldRow;
class IconButton;
class OSCAddressField;
class QComboBox;
class QLabel;

// One destination of the inspected route: its action, target, address, OSC format and output
// range. The card is kept for its destination's id and shows new values in place; every write
// finds that destination by id in the route as it is at that moment, so nothing lands on another
// destination once the list has changed, and a destination that is gone takes no write.
class DestinationCard : public QWidget {
    Q_OBJECT
public:
    using RouteMutation = std::function<void(ConnectionRoute &)>;
    using RouteWrite = std::function<void(const RouteMutation &)>;

    DestinationCard(
        AppModel &model, const QUuid &destinationID, RouteWrite write, QWidget *parent = nullptr);

    const QUuid &destinationID() const { return m_destinationID; }
    // `targets` are the document's, in order.
    void show(const ConnectionDestination &destination, int index, int totalCount,
        const QList<OSCTarget> &targets);

    IconButton *removeButton() const { return m_remove; }
    QComboBox *actionPicker() const { return m_action; }
    QComboBox *targetPicker() const { return m_target; }
    QComboBox *formatPicker() const { return m_format; }
    OSCAddressField *addressField() const { return m_address; }
    CommitField *minimumField() const { return m_outMin; }
    CommitField *maximumField() const { return m_outMax; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QWidget *buildHeader();
    QWidget *buildRange();
    void connectPickers();
    void showTargets(const ConnectionDestination &destination, const QList<OSCTarget> &targets);
    void writeDestination(const std::function<void(ConnectionDestination &)> &mutation);
    void writeRoute(const std::function<void(ConnectionDestination &)> &mutation,
        std::optional<OutputValueType> shape);
    void pickTarget(int index);

    AppModel &m_model;
    const QUuid m_destinationID;
    RouteWrite m_write;
    QLabel *m_title = nullptr;
    IconButton *m_remove = nullptr;
    QComboBox *m_action = nullptr;
    FieldRow *m_targetRow = nullptr;
    QComboBox *m_target = nullptr;
    int m_shownTargetIndex = -1;
    OSCAddressField *m_address = nullptr;
    QComboBox *m_format = nullptr;
    CommitField *m_outMin = nullptr;
    CommitField *m_outMax = nullptr;
};
