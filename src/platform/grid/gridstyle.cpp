/*
 * Keeps a grid's named display settings and merges a style's font settings into a base font. Every
 * setter stores its value and then calls changed(), which passes the news to the one handler that
 * the collection gives to its styles. The collection creates four styles in its constructor and
 * attaches the handler last. Later styles receive it in add().
 */
#include "platform/grid/gridstyle.h"

#include "platform/dataaccess/apperror.h"

GridStyle::GridStyle(QString name) : m_name(std::move(name)) {}

void GridStyle::changed()
{
    // A style without a handler is normal, and calling an empty std::function would throw.
    if (m_changed)
        m_changed();
}

void GridStyle::setFontName(const QString& family)
{
    m_fontName = family;
    changed();
}

void GridStyle::setFontSize(double points)
{
    // Zero, negative and NaN sizes all become 0, which font() reads as unset: -3 is stored as 0
    // and the base font keeps its size.
    m_fontSize = points > 0 ? points : 0;
    changed();
}

void GridStyle::setBold(bool bold)
{
    m_bold = bold;
    changed();
}

QFont GridStyle::font(const QFont& base) const
{
    QFont f = base;
    if (!m_fontName.isEmpty())
        f.setFamilies({m_fontName});
    if (m_fontSize > 0)
        f.setPointSizeF(m_fontSize);
    // Tests whether a value was set, not whether it is true, so setBold(false) makes a bold base
    // font regular.
    if (m_bold)
        f.setBold(*m_bold);
    return f;
}

void GridStyle::setAlignment(Qt::Alignment alignment)
{
    m_alignment = alignment;
    changed();
}

void GridStyle::setWordWrap(bool on)
{
    m_wordWrap = on;
    changed();
}

void GridStyle::setBackColor(const QColor& color)
{
    m_backColor = color;
    changed();
}

void GridStyle::setForeColor(const QColor& color)
{
    m_foreColor = color;
    changed();
}

void GridStyle::setBorderColor(const QColor& color)
{
    m_borderColor = color;
    changed();
}

void GridStyle::setFormat(const QString& format)
{
    m_format = format;
    changed();
}

GridStyleCollection::GridStyleCollection(std::function<void()> changeHandler)
{
    add(QString::fromLatin1(Normal));
    // Headings and group headers start as a grid of this kind is designed:
    // light blue headings, group header text that wraps, left and centred.
    GridStyle& heading = add(QString::fromLatin1(Heading));
    heading.setBackColor(QColor(213, 222, 242));
    heading.setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    heading.setWordWrap(false);
    GridStyle& groupHeader = add(QString::fromLatin1(GroupHeader));
    groupHeader.setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    groupHeader.setWordWrap(true);
    add(QString::fromLatin1(Selection));
    // Only now, so that setting the defaults reports nothing.
    m_changed = std::move(changeHandler);
    for (const auto& style : m_styles)
        style->setChangeHandler(m_changed);
}

GridStyle* GridStyleCollection::find(const QString& name) const
{
    for (const auto& s : m_styles)
        if (s->name().compare(name, Qt::CaseInsensitive) == 0)
            return s.get();
    return nullptr;
}

GridStyle& GridStyleCollection::item(const QString& name)
{
    if (GridStyle* s = find(name))
        return *s;
    throw AppError(AppError::ItemNotFound, QStringLiteral("Não existe o estilo %1.").arg(name));
}

const GridStyle& GridStyleCollection::item(const QString& name) const
{
    return const_cast<GridStyleCollection*>(this)->item(name);
}

GridStyle& GridStyleCollection::add(const QString& name)
{
    if (GridStyle* s = find(name))
        return *s;
    // Held by pointer so that references already given out, such as those in the constructor,
    // survive when the vector grows.
    m_styles.push_back(std::make_unique<GridStyle>(name));
    GridStyle& s = *m_styles.back();
    s.setChangeHandler(m_changed);
    return s;
}

QStringList GridStyleCollection::names() const
{
    QStringList list;
    for (const auto& s : m_styles)
        list << s->name();
    return list;
}
