/*
 * Lays out a static table of shortcuts as side-by-side columns under a header with a Close button.
 * groups() supplies the texts, groupColumn() turns each group into a widget, and keysWidth() sets
 * both the width of the keys inside a column and that column's share of the sheet. The texts are
 * read once during construction, so an open sheet keeps the language it was built in. Nothing here
 * binds a key: a shortcut changed elsewhere must be changed in this table by hand.
 */
#include "ShortcutsSheet.h"

#include "model/Localization.h"
#include "views/kit/KitFont.h"
#include "views/kit/SectionHeader.h"
#include "views/kit/Theme.h"

#include <QFontMetrics>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace {
// The floor for a keys column, so that a group with only short labels such as "Z" still leaves a
// clear gap before its descriptions.
constexpr int minimumKeysWidth = 92;
// Added to a group's keys width to form its stretch factor: keys of 92 and 150 px give factors of
// 262 and 320, so the wider keys are paid for by a wider column.
constexpr int descriptionShare = 170;

// The literals hold characters such as "…", "→" and accented letters, so they are decoded as
// UTF-8. The keys take one text for both languages; only the description has two.
ShortcutsSheet::Row row(const char *keys, const char *french, const char *english)
{
    return { QString::fromUtf8(keys), L(QString::fromUtf8(french), QString::fromUtf8(english)) };
}

// Shared by the measuring in keysWidth() and the labels in groupColumn(). If the two used
// different fonts, the measured width would no longer match the drawn text.
QFont keysFont()
{
    return KitFont::make(10.5, QFont::DemiBold, true);
}

// A group's keys column takes its longest label, so that no key is ever cut.
int keysWidth(const ShortcutsSheet::Group &group)
{
    // Starts from the minimum and grows with the widest label, plus 2 px of slack: labels of 60
    // and 130 px give 132, while a group whose widest is 80 px stays at 92.
    const QFontMetrics metrics(keysFont());
    int width = minimumKeysWidth;
    for (const ShortcutsSheet::Row &entry : group.rows)
        width = std::max(width, metrics.horizontalAdvance(entry.keys) + 2);
    return width;
}

// Builds one group as a header followed by one line per row. The widget is created without a
// parent and gets one when the constructor's layout is added to the sheet.
QWidget *groupColumn(const ShortcutsSheet::Group &group)
{
    const int keysColumnWidth = keysWidth(group);
    auto *column = new QWidget;
    column->setObjectName(QStringLiteral("group"));
    auto *layout = new QVBoxLayout(column);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(7);
    layout->addWidget(new SectionHeader(group.title));
    for (const ShortcutsSheet::Row &entry : group.rows) {
        auto *line = new QHBoxLayout;
        line->setSpacing(8);
        QLabel *keys = SheetView::label(entry.keys, 10.5, Theme::accent(), column, true);
        keys->setObjectName(QStringLiteral("keys"));
        // Overrides the normal-weight font from label() with the one the column width was measured
        // in.
        keys->setFont(keysFont());
        keys->setFixedWidth(keysColumnWidth);
        // Top alignment keeps the keys level with the first line of a description that wraps over
        // several.
        keys->setAlignment(Qt::AlignLeft | Qt::AlignTop);
        QLabel *description = SheetView::label(entry.description, 11, Theme::textDim(), column);
        description->setObjectName(QStringLiteral("description"));
        description->setWordWrap(true);
        description->setAlignment(Qt::AlignLeft | Qt::AlignTop);
        line->addWidget(keys, 0, Qt::AlignTop);
        // The keys have a fixed width, so the description alone takes the remaining room and wraps
        // within it.
        line->addWidget(description, 1);
        layout->addLayout(line);
    }
    // Takes up spare height below the rows, so that they stay packed under the header.
    layout->addStretch(1);
    return column;
}
} // namespace

// Builds a fresh list on each call. The order is what the user sees: groups from left to right,
// rows from top to bottom. An added group becomes another column in the same 860 px, which narrows
// the others.
QList<ShortcutsSheet::Group> ShortcutsSheet::groups()
{
    return {
        { QStringLiteral("Learn, Configurations & Presets"),
            {
                row("Ctrl+K / Ctrl+L",
                    "Ouvrir la palette OSCQuery & Learn (filtre par mots + choix multiple)",
                    "Open OSCQuery & Learn palette (word filter + multi-select)"),
                row("Ctrl+Z / Ctrl+Shift+Z",
                    "Annuler / Rétablir la dernière modification (Undo / Redo)",
                    "Undo / Redo last change"),
                row("Ctrl+1 … Ctrl+5",
                    "Basculer instantanément vers la configuration 1…5 de la setlist",
                    "Switch instantly to configuration 1…5 in the setlist"),
                row("Ctrl+Shift+1 … Ctrl+Shift+5",
                    "Rappeler le Preset / Snapshot 1…5 de la configuration active",
                    "Recall Preset / Snapshot 1…5 of the active configuration"),
                row("Ctrl+N", "Ajouter une nouvelle route MIDI / OSC → OSC",
                    "Add a new MIDI / OSC → OSC route"),
                row("Ctrl+D", "Dupliquer la route sélectionnée", "Duplicate selected route"),
                row("Ctrl+Backspace", "Supprimer la route sélectionnée", "Delete selected route"),
            } },
        { L(QStringLiteral("Fichiers & Import OSCulator"),
              QStringLiteral("Files & OSCulator Import")),
            {
                row("Ctrl+O", "Ouvrir un fichier .wirloom ou importer un .osc3 (OSCulator)",
                    "Open a .wirloom file or import an .osc3 (OSCulator)"),
                row("Ctrl+Shift+O", "Épingler une configuration supplémentaire dans la setlist",
                    "Pin an additional configuration into the setlist"),
                row("Ctrl+S", "Enregistrer la configuration (.wirloom)",
                    "Save configuration (.wirloom)"),
                row("Ctrl+E", "Exporter la fiche de routage (TXT, CSV, JSON)",
                    "Export routing technical sheet (TXT, CSV, JSON)"),
                row("Ctrl+Shift+M", "Gérer ou réassigner les contrôleurs MIDI",
                    "Manage or reassign MIDI controllers"),
            } },
        { L(QStringLiteral("Affichage & Cadrage"), QStringLiteral("View & Framing")),
            {
                row("Alt+Tab / Ctrl+Shift+E",
                    "Mode Économie d'Énergie Minimaliste (0 % GPU) ↔ Affichage 120 Hz",
                    "Minimalist Energy-Saver Mode (0% GPU) ↔ 120 Hz Display"),
                row("Z", "Réinitialiser la vue, la recherche et tous les filtres",
                    "Reset view, search, and all filters"),
                row("Shift+Z / F", "Cadrer toutes les routes et déployer les panneaux",
                    "Frame all routes and expand panels"),
                row("Ctrl+F", "Rechercher / filtrer les routes par CC, adresse OSC ou cible",
                    "Search / filter routes by CC, OSC address, or target"),
                row("Ctrl+Alt+S / Ctrl+Alt+I",
                    "Afficher ou masquer la barre latérale / l'explorateur OSCQuery",
                    "Show or hide sidebar / OSCQuery inspector"),
                row("Ctrl+Alt+L", "Afficher ou masquer le moniteur MIDI & OSC en bas",
                    "Show or hide bottom MIDI & OSC monitor"),
            } },
    };
}

ShortcutsSheet::ShortcutsSheet(std::function<void()> close, QWidget *parent)
    : SheetView(QStringLiteral("ShortcutsSheet"), 860, 14, parent)
{
    auto *header = new QHBoxLayout;
    // Built by hand rather than with addTitle(), which would put the title on a row of its own;
    // here it shares the row with the Close button.
    QLabel *title = label(L(QStringLiteral("Raccourcis clavier — Wirloom"),
                              QStringLiteral("Keyboard Shortcuts — Wirloom")),
        15, Theme::text(), this);
    title->setObjectName(QStringLiteral("title"));
    title->setFont(KitFont::make(15, QFont::DemiBold));
    header->addWidget(title);
    header->addStretch(1);
    // The button takes a copy of close, because the original is still needed for the return action
    // and is moved only there.
    QPushButton *closeButton
        = plainButton(L(QStringLiteral("Fermer"), QStringLiteral("Close")), close);
    closeButton->setObjectName(QStringLiteral("close"));
    header->addWidget(closeButton);
    column().addLayout(header);
    addDivider();

    // Each group's stretch factor comes from the same keysWidth() that fixes its keys, so the two
    // follow each other when a label changes.
    auto *columns = new QHBoxLayout;
    columns->setSpacing(16);
    // Columns share the width so that their descriptions get about the same room, whatever
    // their keys take.
    for (const Group &group : groups())
        columns->addWidget(groupColumn(group), keysWidth(group) + descriptionShare, Qt::AlignTop);
    column().addLayout(columns);
    setReturnAction(std::move(close));
    // Has to stay last: the descriptions wrap, so the height is known only once all columns are in
    // place at the fixed width.
    fitHeightToWidth();
}
