#pragma once

#include <QString>
#include <QUuid>

// An alert waiting for the main window to show it with an OK button. Every alert gets a fresh
// identifier, so that two alerts with the same words are still two alerts.
struct AlertInfo {
    QUuid id = QUuid::createUuid();
    QString title;
    QString message;

    bool operator==(const AlertInfo &) const = default;
};
