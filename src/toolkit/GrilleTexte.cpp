#include "GrilleTexte.h"

#include <QHeaderView>
#include <QPainter>
#include <QStyledItemDelegate>
#include <algorithm>

namespace {

// Cell texts start 2 pixels from the cell's left edge, as in the grids this
// program's operators know, so the widest times fit their columns.
constexpr int Retrait = 2;

class DelegueCellule : public QStyledItemDelegate
{
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    void paint(QPainter *peintre, const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        QStyleOptionViewItem fond = option;
        initStyleOption(&fond, index);
        const QString texte = fond.text;
        fond.text.clear();
        QStyle *style = fond.widget ? fond.widget->style() : nullptr;
        if (style)
            style->drawControl(QStyle::CE_ItemViewItem, &fond, peintre, fond.widget);
        peintre->save();
        peintre->setClipRect(option.rect);
        peintre->setFont(fond.font);
        peintre->setPen(fond.palette.color(
            QPalette::Normal, (option.state & QStyle::State_Selected) ? QPalette::HighlightedText : QPalette::Text));
        peintre->drawText(option.rect.adjusted(Retrait, 0, 0, 0), Qt::AlignLeft | Qt::AlignVCenter, texte);
        peintre->restore();
    }
};

class EnTeteGrille : public QHeaderView
{
public:
    EnTeteGrille(QWidget *parent)
        : QHeaderView(Qt::Horizontal, parent)
    {}

protected:
    void paintSection(QPainter *peintre, const QRect &rect, int section) const override
    {
        QStyleOptionHeader option;
        initStyleOption(&option);
        option.rect = rect;
        option.section = section;
        style()->drawControl(QStyle::CE_HeaderSection, &option, peintre, this);
        const QString texte = model() ? model()->headerData(section, Qt::Horizontal).toString() : QString();
        peintre->save();
        peintre->setClipRect(rect);
        peintre->setPen(palette().color(QPalette::ButtonText));
        peintre->drawText(rect.adjusted(Retrait, 0, 0, 0), Qt::AlignLeft | Qt::AlignVCenter, texte);
        peintre->restore();
    }
};

} // namespace

GrilleTexte::GrilleTexte(QWidget *parent)
    : QTableView(parent)
{
    setHorizontalHeader(new EnTeteGrille(this));
    setItemDelegate(new DelegueCellule(this));
    setModel(&m_modele);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setSelectionBehavior(QAbstractItemView::SelectItems);
    setWordWrap(false);
    // Tab leaves the grid for the next control instead of moving between cells.
    setTabKeyNavigation(false);
    setTextElideMode(Qt::ElideNone);
    verticalHeader()->hide();
    verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    verticalHeader()->setDefaultSectionSize(20);
    horizontalHeader()->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    horizontalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    horizontalHeader()->setHighlightSections(false);
    horizontalHeader()->setFixedHeight(20);
    horizontalHeader()->setDefaultSectionSize(64);

    QPalette palette = this->palette();
    palette.setColor(QPalette::Text, QColor(0, 0, 128));
    // The header row is navy like the rest of the grid.
    palette.setColor(QPalette::ButtonText, QColor(0, 0, 128));
    setPalette(palette);
    QFont police = font();
    police.setFamily(QStringLiteral("Liberation Sans"));
    police.setPixelSize(11);
    // Liberation Sans runs a little wider than the 8-point dialog font the
    // column widths were made for.
    police.setStretch(94);
    setFont(police);
    horizontalHeader()->setFont(police);

    // Column widths survive a change of the column count.
    connect(&m_modele, &QAbstractItemModel::modelReset, this, [this] { DefinirLargeurs(m_largeurs); });
}

void GrilleTexte::DefinirLargeurs(const QList<int> &largeurs)
{
    m_largeurs = largeurs;
    const int n = static_cast<int>(std::min<qsizetype>(largeurs.size(), m_modele.NbColonnes()));
    for (int c = 0; c < n; ++c)
        setColumnWidth(c, largeurs[c]);
}
