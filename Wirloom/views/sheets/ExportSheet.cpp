/*
 * Builds a row for each export format, then the buttons that copy, save or cancel. The chosen
 * format is held by AppModel alone: a click on a row calls setExportFormat, and the
 * exportFormatChanged signal brings control back to showSelection, which checks the matching row
 * and redraws the marks. m_rows follows the order of allCases, and showSelection and formatRow
 * both depend on that order. The model is kept by reference and must outlive the sheet.
 */
#include "ExportSheet.h"

#include "model/Localization.h"
#include "shell/AppModel.h"
#include "views/kit/KitFont.h"
#include "views/kit/SectionHeader.h"
#include "views/kit/SymbolIcon.h"
#include "views/kit/TextButton.h"
#include "views/kit/Theme.h"

#include <QAbstractButton>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>

namespace {
// One format: a radio mark, the label and a line on what the format holds, the whole row
// clickable and on a highlight when chosen.
class FormatRow : public QAbstractButton {
public:
    FormatRow(ConnectionExportFormat format, QWidget *parent)
        : QAbstractButton(parent)
        , m_mark(new QLabel(this))
    {
        setObjectName(rawValue(format));
        setCheckable(true);
        setFocusPolicy(Qt::StrongFocus);
        setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
        setCursor(Qt::PointingHandCursor);
        auto *layout = new QHBoxLayout(this);
        layout->setContentsMargins(8, 8, 8, 8);
        layout->setSpacing(10);
        layout->addWidget(m_mark, 0, Qt::AlignTop);
        auto *texts = new QVBoxLayout;
        texts->setSpacing(2);
        QLabel *title = SheetView::label(label(format), 12, Theme::text());
        title->setFont(KitFont::make(12, QFont::Medium));
        texts->addWidget(title);
        QLabel *description = SheetView::label(detail(format), 10.5, Theme::textDim());
        description->setWordWrap(true);
        texts->addWidget(description);
        layout->addLayout(texts, 1);
        // The row is the button, so its labels let the mouse through to it. This has to come after
        // addLayout, which makes the row the parent of title and description; before that,
        // findChildren would find only the mark.
        for (QLabel *child : findChildren<QLabel *>())
            child->setAttribute(Qt::WA_TransparentForMouseEvents);
        showMark();
    }

    // The mark is a label holding a ready pixmap, so it does not follow isChecked by itself. Call
    // this after changing the checked state.
    void showMark()
    {
        const bool selected = isChecked();
        m_mark->setPixmap(SymbolIcon::get(
            selected ? QStringLiteral("largecircle.fill.circle") : QStringLiteral("circle"),
            SymbolIcon::boxFor(12), selected ? Theme::accent() : Theme::textFaint()));
        update();
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        if (isChecked()) {
            painter.setPen(Qt::NoPen);
            painter.setBrush(Theme::laneSelected());
            painter.drawRoundedRect(QRectF(rect()), 6, 6);
        }
        // A checked row already stands out by its fill, so the focus ring is kept for the others.
        // The half-pixel inset puts the 1 px line fully inside the row.
        if (hasFocus() && !isChecked()) {
            painter.setPen(QPen(Theme::accent(), 1));
            painter.setBrush(Qt::NoBrush);
            painter.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 6, 6);
        }
    }
    QSize sizeHint() const override { return layout()->sizeHint(); }
    bool hasHeightForWidth() const override { return true; }
    // The description wraps, so a narrower row needs more height; the layout works out how much.
    int heightForWidth(int width) const override { return layout()->totalHeightForWidth(width); }

private:
    QLabel *m_mark;
};
} // namespace

ExportSheet::ExportSheet(AppModel &model, std::function<void()> close, QWidget *parent)
    : SheetView(QStringLiteral("ExportSheet"), 450, 16, parent)
    , m_model(model)
{
    addTitle(L(QStringLiteral("Exporter la fiche de routage"),
        QStringLiteral("Export Routing Technical Sheet")));
    column().addWidget(new SectionHeader(QStringLiteral("Format")));
    auto *list = new QVBoxLayout;
    list->setSpacing(4);
    for (ConnectionExportFormat format : allCases<ConnectionExportFormat>()) {
        auto *row = new FormatRow(format, this);
        connect(row, &QAbstractButton::clicked, this,
            [this, format] { m_model.setExportFormat(format); });
        list->addWidget(row);
        m_rows.append(row);
    }
    column().addLayout(list);
    connect(&model, &AppModel::exportFormatChanged, this, &ExportSheet::showSelection);

    auto *copy = new TextButton(
        L(QStringLiteral("Copier"), QStringLiteral("Copy")), [this] { m_model.copyExport(); });
    copy->setObjectName(QStringLiteral("copy"));
    copy->setSymbol(QStringLiteral("doc.on.doc"));
    auto *save = new TextButton(L(QStringLiteral("Enregistrer…"), QStringLiteral("Save…")),
        [this] { m_model.saveExport(); });
    save->setObjectName(QStringLiteral("confirm"));
    save->setSymbol(QStringLiteral("square.and.arrow.down"));
    save->setProminent(true);
    // close is moved into the Cancel button and must not be used below this point.
    addButtonRow(
        plainButton(L(QStringLiteral("Annuler"), QStringLiteral("Cancel")), std::move(close)),
        { copy, save });
    setReturnAction([this] { m_model.saveExport(); });
    // The signal reports only later changes, so the format already in the model is marked here.
    showSelection();
    fitHeightToWidth();
}

QAbstractButton *ExportSheet::formatRow(ConnectionExportFormat format) const
{
    // The enum value serves as the index, which holds as long as allCases lists the formats in
    // value order from 0. An index outside the list gives a null pointer.
    return m_rows.value(static_cast<int>(format));
}

void ExportSheet::showSelection()
{
    const QList<ConnectionExportFormat> formats = allCases<ConnectionExportFormat>();
    for (int index = 0; index < m_rows.size(); ++index) {
        // The cast holds because the constructor appends nothing but FormatRow objects.
        auto *row = static_cast<FormatRow *>(m_rows[index]);
        row->setChecked(formats[index] == m_model.exportFormat());
        row->showMark();
    }
}
