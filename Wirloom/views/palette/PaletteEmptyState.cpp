/*
 * Builds the centred message and button for a search without results and fills both from the
 * palette's query. The constructor lays them out once and ends by calling refresh; a later query
 * shows up when refresh is called again, since nothing here connects to the palette's signals. A
 * click on the button goes straight to the palette.
 */
#include "PaletteEmptyState.h"

#include "PaletteButton.h"
#include "model/Localization.h"
#include "shell/PaletteModel.h"
#include "views/kit/KitFont.h"
#include "views/kit/PlainText.h"
#include "views/kit/SymbolIcon.h"
#include "views/kit/Theme.h"

#include <QLabel>
#include <QVBoxLayout>

PaletteEmptyState::PaletteEmptyState(PaletteModel &palette, QWidget *parent)
    : QWidget(parent)
    , m_palette(palette)
{
    setObjectName(QStringLiteral("paletteEmptyState"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(24, 0, 24, 0);
    layout->setSpacing(8);
    // Equal stretches before and after the widgets keep the group in the middle of the height.
    layout->addStretch(1);

    auto *icon = new QLabel(this);
    icon->setPixmap(SymbolIcon::get(
        QStringLiteral("questionmark.circle"), SymbolIcon::boxFor(28), Theme::textFaint()));
    layout->addWidget(icon, 0, Qt::AlignHCenter);

    m_message = new QLabel(this);
    // A QLabel guesses the format of its text by default, and this one quotes what the user typed,
    // so this comes before the first text is set.
    PlainText::makePlain(m_message);
    m_message->setFont(KitFont::make(13, QFont::DemiBold));
    m_message->setAlignment(Qt::AlignCenter);
    m_message->setWordWrap(true);
    // A long query wraps or is cut; it never widens the palette.
    m_message->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    QPalette colours = m_message->palette();
    colours.setColor(QPalette::WindowText, Theme::textDim());
    m_message->setPalette(colours);
    layout->addWidget(m_message);

    m_customAddress = new PaletteButton(
        QString(), PaletteButton::Look::customAddress(), [this] { m_palette.bindCustomAddress(); },
        this);
    m_customAddress->setObjectName(QStringLiteral("customAddressButton"));
    m_customAddress->setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Fixed);
    layout->addWidget(m_customAddress, 0, Qt::AlignHCenter);
    layout->addStretch(1);
    refresh();
}

void PaletteEmptyState::refresh()
{
    const QString typed = m_palette.query();
    m_message->setText(
        L(QStringLiteral("Aucun paramètre ne correspond à « ") + typed + QStringLiteral(" »"),
            QStringLiteral("Nothing matches “") + typed + QStringLiteral("”")));
    // The message quotes the query as typed, spaces included; the button names the trimmed
    // address.
    const QString address = typed.trimmed();
    m_customAddress->setTitle(
        L(QStringLiteral("Utiliser l'adresse personnalisée « ") + address + QStringLiteral(" »"),
            QStringLiteral("Use custom address “") + address + QStringLiteral("”")));
    m_customAddress->setVisible(m_palette.offersCustomAddress());
}
