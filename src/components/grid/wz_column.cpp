/*
 * Resolves each column property in layers: a value set explicitly wins, then where it applies the
 * bound field, then the grid, then a constant. Setters that affect the display store the value and
 * report through Changed to the collection's Update, which calls the grid at once or, inside
 * BeginUpdate/EndUpdate, leaves one combined notice for the outermost EndUpdate. A column that is
 * not stored and sits on an active field link sends alignment, read-only state, display width and
 * caption to the field. The collection owns the columns, and removing one destroys it.
 */
#include "components/grid/wz_column.h"

#include <algorithm>

namespace qv {

// ---- TWZColumnTitle -------------------------------------------------------

TAlignment TWZColumnTitle::Alignment() const { return alignmentAssigned_ ? alignment_ : TAlignment::taLeftJustify; }

void TWZColumnTitle::SetAlignment(TAlignment a) {
    // The flag is tested along with the value, so a first call with taLeftJustify still marks the
    // alignment as assigned although the visible value stays the same.
    if (alignmentAssigned_ && alignment_ == a) return;
    alignment_ = a;
    alignmentAssigned_ = true;
    column_->Changed(false);
}

// The flag decides, not the text: an assigned empty caption shows as blank and does not fall back
// to the field name.
QString TWZColumnTitle::Caption() const {
    if (captionAssigned_) return caption_;
    if (const auto f = column_->Field()) return f->displayName();
    return column_->FieldName();
}

// For a following column the text becomes the field's display label and captionAssigned_ is left
// alone, so an unassigned caption keeps being read through the field.
void TWZColumnTitle::SetCaption(const QString& caption) {
    if (column_->FollowsLinkedField()) {
        if (const auto f = column_->Field())
            column_->Grid()->OwnerWriteField(f->fieldName, TFieldAttribute::DisplayLabel, caption);
    } else {
        if (captionAssigned_ && caption_ == caption) return;
        caption_ = caption;
        captionAssigned_ = true;
    }
    column_->Changed(false);
}

TColor TWZColumnTitle::Color() const {
    if (colorAssigned_) return color_;
    // Read from the grid on each call, so a new fixed colour reaches unassigned titles without
    // touching them.
    if (TWZColumnsOwner* g = column_->Grid()) return g->OwnerFixedColor();
    return colors::clBtnFace;
}

void TWZColumnTitle::SetColor(TColor c) {
    if (colorAssigned_ && color_ == c) return;
    color_ = c;
    colorAssigned_ = true;
    column_->Changed(false);
}

TFontDesc TWZColumnTitle::Font() const {
    if (fontAssigned_) return font_;
    if (TWZColumnsOwner* g = column_->Grid()) return g->OwnerTitleFont();
    return font_;
}

void TWZColumnTitle::SetFont(const TFontDesc& f) {
    font_ = f;
    fontAssigned_ = true;
    // The title font sets the height of the title row.
    column_->Changed(true);
}

void TWZColumnTitle::RestoreDefaults() {
    // Remembered before the flags are cleared: dropping an assigned font can change the title
    // row's height and needs a new layout, while the other resets need only a repaint.
    const bool fontWas = fontAssigned_;
    captionAssigned_ = alignmentAssigned_ = colorAssigned_ = fontAssigned_ = false;
    caption_.clear();
    column_->Changed(fontWas);
}

// Merges rather than copies: a property unassigned in the source leaves this title's own value in
// place. The grid is not told here; TWZColumn::Assign reports for column and title together.
void TWZColumnTitle::Assign(const TWZColumnTitle& other) {
    if (&other == this) return;
    if (other.alignmentAssigned_) { alignment_ = other.alignment_; alignmentAssigned_ = true; }
    if (other.captionAssigned_) { caption_ = other.caption_; captionAssigned_ = true; }
    if (other.colorAssigned_) { color_ = other.color_; colorAssigned_ = true; }
    if (other.fontAssigned_) { font_ = other.font_; fontAssigned_ = true; }
}

// ---- TWZColumn -------------------------------------------------------------

TWZColumn::TWZColumn(TWZDBGridColumns* collection) : collection_(collection) {
    // A virtual call from a constructor would not reach a derived class's CreateTitle, so the
    // title built here has the base type.
    title_ = std::make_unique<TWZColumnTitle>(this);
}

TWZColumn::~TWZColumn() = default;

std::unique_ptr<TWZColumnTitle> TWZColumn::CreateTitle() { return std::make_unique<TWZColumnTitle>(this); }

// Null for a column outside a collection and for a collection without a grid, so callers must test
// the result.
TWZColumnsOwner* TWZColumn::Grid() const { return collection_ ? collection_->Grid() : nullptr; }

int TWZColumn::Index() const { return collection_ ? collection_->IndexOf(this) : -1; }

void TWZColumn::SetIndex(int index) {
    // Move throws EGridError when either index is out of range, which includes the -1 of a column
    // its collection does not hold.
    if (collection_) collection_->Move(Index(), index);
}

QString TWZColumn::DisplayName() const { return fieldName_.isEmpty() ? QStringLiteral("TWZColumn") : fieldName_; }

void TWZColumn::Changed(bool layout) {
    if (collection_) collection_->Update(this, layout);
}

// The setters dereference Grid() and Field() without a test once this returns true, so both checks
// must stay in the condition. Columns start out stored and therefore do not follow until
// SetStored(false).
bool TWZColumn::FollowsLinkedField() const {
    TWZColumnsOwner* g = Grid();
    return !stored_ && g && g->OwnerFieldLinkActive() && Field().has_value();
}

TAlignment TWZColumn::Alignment() const {
    if (alignAssigned_) return alignment_;
    if (const auto f = Field()) return f->alignment;
    return TAlignment::taLeftJustify;
}

void TWZColumn::SetAlignment(TAlignment a) {
    if (FollowsLinkedField()) {
        Grid()->OwnerWriteField(Field()->fieldName, TFieldAttribute::Alignment, int(a));
    } else {
        if (alignAssigned_ && alignment_ == a) return;
        alignment_ = a;
        alignAssigned_ = true;
    }
    Changed(false);
}

void TWZColumn::SetButtonStyle(TWZColumnButtonStyle s) {
    // Leaving the ellipsis style keeps the glyph, so coming back to it later does not look at the
    // field's type again.
    if (s == buttonStyle_) return;
    buttonStyle_ = s;
    // A column bound to a field at this moment gets the glyph of its type;
    // a glyph already set is kept.
    if (s == TWZColumnButtonStyle::cbsEllipsis && glyph_.isEmpty()) {
        if (const auto f = Field()) {
            if (f->kind == TColumnFieldKind::ftDateTime)
                glyph_ = QString::fromLatin1(glyphs::Date);
            else if (f->kind == TColumnFieldKind::ftMemo)
                glyph_ = QString::fromLatin1(glyphs::Memo);
            else
                glyph_ = QString::fromLatin1(glyphs::Button);
        }
    }
    Changed(false);
}

TColor TWZColumn::Color() const {
    if (colorAssigned_) return color_;
    if (TWZColumnsOwner* g = Grid()) return g->OwnerColor();
    return colors::clWindow;
}

void TWZColumn::SetColor(TColor c) {
    if (colorAssigned_ && color_ == c) return;
    color_ = c;
    colorAssigned_ = true;
    Changed(false);
}

void TWZColumn::SetDropDownRows(int rows) {
    // A negative count becomes 0: -3 is stored as 0.
    dropDownRows_ = std::max(0, rows);
    Changed(false);
}

bool TWZColumn::Expanded() const {
    const auto f = Field();
    return expanded_ && f && (f->kind == TColumnFieldKind::ftADT || f->kind == TColumnFieldKind::ftArray);
}

void TWZColumn::SetExpanded(bool e) {
    // Compares the raw flag, not Expanded(), which reads false for a plain field even while the
    // flag is true.
    if (e == expanded_) return;
    expanded_ = e;
    Changed(true);
}

void TWZColumn::SetFieldName(const QString& name) {
    if (name == fieldName_) return;
    fieldName_ = name;
    // Without this reset, a field bound by SetField would go on answering for the old name.
    // Setting the same name returns earlier and keeps the binding.
    field_.reset();
    Changed(false);
}

TFontDesc TWZColumn::Font() const {
    if (fontAssigned_) return font_;
    if (TWZColumnsOwner* g = Grid()) return g->OwnerFont();
    return font_;
}

void TWZColumn::SetFont(const TFontDesc& f) {
    font_ = f;
    fontAssigned_ = true;
    Changed(false);
}

TImeMode TWZColumn::ImeMode() const {
    if (imeModeAssigned_) return imeMode_;
    if (TWZColumnsOwner* g = Grid()) return g->OwnerImeMode();
    return imeMode_;
}

void TWZColumn::SetImeMode(TImeMode m) {
    imeMode_ = m;
    imeModeAssigned_ = true;
    Changed(false);
}

QString TWZColumn::ImeName() const {
    if (imeNameAssigned_) return imeName_;
    if (TWZColumnsOwner* g = Grid()) return g->OwnerImeName();
    return imeName_;
}

void TWZColumn::SetImeName(const QString& n) {
    imeName_ = n;
    imeNameAssigned_ = true;
    Changed(false);
}

void TWZColumn::SetPickList(const QStringList& items) {
    pickList_ = items;
    Changed(false);
}

void TWZColumn::SetPopupMenu(QObject* menu) { popupMenu_ = menu; }

bool TWZColumn::ReadOnly() const {
    // An assigned value overrides the grid as well: after SetReadOnly(false) the column reads as
    // editable even in a read-only grid. Unassigned, a read-only grid or a read-only field is
    // enough.
    if (readOnlyAssigned_) return readOnly_;
    TWZColumnsOwner* g = Grid();
    if (g && g->OwnerReadOnly()) return true;
    const auto f = Field();
    return f && f->readOnly;
}

void TWZColumn::SetReadOnly(bool r) {
    if (FollowsLinkedField()) {
        Grid()->OwnerWriteField(Field()->fieldName, TFieldAttribute::ReadOnly, r);
    } else {
        if (readOnlyAssigned_ && readOnly_ == r) return;
        readOnly_ = r;
        readOnlyAssigned_ = true;
    }
    Changed(false);
}

int TWZColumn::Width() const {
    // Hiding keeps width_, so the column returns with its earlier width.
    if (!Showing()) return -1;
    return widthAssigned_ ? width_ : DefaultWidth();
}

int TWZColumn::DefaultWidth() const {
    TWZColumnsOwner* g = Grid();
    if (!g) return 64;
    const auto f = Field();
    if (!f) return g->OwnerDefaultColWidth();
    // With a digit 7 pixels wide and a display width of 10 this gives 7 * 10 + 4 = 74; a title
    // text of 90 pixels then raises it to 94.
    int w = g->OwnerTextWidth(Font(), QStringLiteral("0")) * f->displayWidth + 4;
    if (g->OwnerShowsTitles()) w = std::max(w, g->OwnerTextWidth(title_->Font(), title_->Caption()) + 4);
    return w;
}

void TWZColumn::SetWidth(int w) {
    if (FollowsLinkedField()) {
        // Pixels are turned back into characters, roughly undoing DefaultWidth: with an average of
        // 7, a width of 74 gives (74 + 3 - 3) / 7 = 10. An average of 0 would divide by zero, so
        // the write is skipped then.
        const int avg = Grid()->OwnerAverageCharWidth(Font());
        if (avg > 0)
            Grid()->OwnerWriteField(Field()->fieldName, TFieldAttribute::DisplayWidth, (w + avg / 2 - 3) / avg);
    }
    // A width equal to the default stays unassigned, so the column keeps adapting to font, title
    // and field. The comparison follows the field write so that it can see the new display width.
    // -1 is what Width() returns for a hidden column and must not be stored as a size.
    if ((widthAssigned_ || w != DefaultWidth()) && w != -1) {
        width_ = w;
        widthAssigned_ = true;
    }
    Changed(false);
}

void TWZColumn::SetVisible(bool v) {
    if (v == visible_) return;
    visible_ = v;
    Changed(true);
}

void TWZColumn::SetGlyph(const QString& g) {
    glyph_ = g;
    Changed(false);
}

void TWZColumn::SetFixedColumns(bool f) { fixedColumns_ = f; }

void TWZColumn::SetTabStop(bool t) {
    if (t == tabStop_) return;
    tabStop_ = t;
    Changed(false);
}

void TWZColumn::SetIMEControl(bool c) { imeControl_ = c; }

// A field bound by SetField wins. Otherwise the grid is asked on every call and nothing is cached,
// so the result can turn empty between two calls when the data set closes.
std::optional<TWZFieldInfo> TWZColumn::Field() const {
    if (field_) return field_;
    TWZColumnsOwner* g = Grid();
    if (!g || fieldName_.isEmpty()) return std::nullopt;
    return g->OwnerFindField(fieldName_);
}

void TWZColumn::SetField(const std::optional<TWZFieldInfo>& field) {
    field_ = field;
    // A stored column that already has a name keeps it, even when the bound field is called
    // otherwise. The name is written directly because SetFieldName would reset the field_ just
    // set. Passing no field keeps the name, and Field() goes back to the lookup.
    if (field && (!stored_ || fieldName_.isEmpty())) fieldName_ = field->fieldName;
    Changed(false);
}

// Visibility, glyph, drop-down rows, tab stop, field name and binding are kept.
void TWZColumn::RestoreDefaults() {
    alignAssigned_ = colorAssigned_ = widthAssigned_ = fontAssigned_ = false;
    imeModeAssigned_ = imeNameAssigned_ = readOnlyAssigned_ = false;
    pickList_.clear();
    buttonStyle_ = TWZColumnButtonStyle::cbsAuto;
    title_->RestoreDefaults();
    Changed(false);
}

// Flagged properties are merged: those unassigned in the source keep this column's value. The rest
// are overwritten, except stored_, which is not copied.
void TWZColumn::Assign(const TWZColumn& src) {
    if (&src == this) return;
    if (collection_) collection_->BeginUpdate();
    fieldName_ = src.fieldName_;
    field_ = src.field_;
    if (src.alignAssigned_) { alignment_ = src.alignment_; alignAssigned_ = true; }
    if (src.colorAssigned_) { color_ = src.color_; colorAssigned_ = true; }
    if (src.widthAssigned_) { width_ = src.width_; widthAssigned_ = true; }
    if (src.fontAssigned_) { font_ = src.font_; fontAssigned_ = true; }
    if (src.imeModeAssigned_) { imeMode_ = src.imeMode_; imeModeAssigned_ = true; }
    if (src.imeNameAssigned_) { imeName_ = src.imeName_; imeNameAssigned_ = true; }
    if (src.readOnlyAssigned_) { readOnly_ = src.readOnly_; readOnlyAssigned_ = true; }
    title_->Assign(*src.title_);
    dropDownRows_ = src.dropDownRows_;
    buttonStyle_ = src.buttonStyle_;
    pickList_ = src.pickList_;
    popupMenu_ = src.popupMenu_;
    visible_ = src.visible_;
    expanded_ = src.expanded_;
    glyph_ = src.glyph_;
    fixedColumns_ = src.fixedColumns_;
    imeControl_ = src.imeControl_;
    tabStop_ = src.tabStop_;
    // Inside the update this only marks a layout as pending, which EndUpdate then delivers; the
    // direct member writes above notify nobody.
    Changed(true);
    if (collection_) collection_->EndUpdate();
}

// ---- TWZDBGridColumns -----------------------------------------------------

TWZDBGridColumns::TWZDBGridColumns(TWZColumnsOwner* grid) : grid_(grid) {}

TWZDBGridColumns::~TWZDBGridColumns() = default;

std::unique_ptr<TWZColumn> TWZDBGridColumns::NewColumn() { return std::make_unique<TWZColumn>(this); }

// Throws before indexing; Delete and Move call it just for this check.
TWZColumn* TWZDBGridColumns::Items(int index) const {
    if (index < 0 || index >= Count()) throw EGridError(QString::fromLatin1(gridtexts::IndexOutOfRange));
    return items_[size_t(index)].get();
}

int TWZDBGridColumns::IndexOf(const TWZColumn* column) const {
    for (int i = 0; i < Count(); ++i)
        if (items_[size_t(i)].get() == column) return i;
    return -1;
}

TWZColumn* TWZDBGridColumns::Add() {
    items_.push_back(NewColumn());
    TWZColumn* c = items_.back().get();
    // Covers an override of NewColumn that builds its column without a collection. The returned
    // pointer survives later growth, since the vector holds owning pointers, but not Delete or
    // Clear.
    c->collection_ = this;
    Update(nullptr, true);
    return c;
}

void TWZDBGridColumns::Delete(int index) {
    Items(index);
    items_.erase(items_.begin() + index);
    Update(nullptr, true);
}

void TWZDBGridColumns::Clear() {
    if (items_.empty()) return;
    items_.clear();
    Update(nullptr, true);
}

// `to` is the final position: moving 0 to 2 in A B C D leaves B C D after the erase, then B C A D.
// Both indexes are checked first, so a bad one changes nothing.
void TWZDBGridColumns::Move(int from, int to) {
    Items(from);
    Items(to);
    if (from == to) return;
    auto item = std::move(items_[size_t(from)]);
    items_.erase(items_.begin() + from);
    items_.insert(items_.begin() + to, std::move(item));
    Update(nullptr, true);
}

// An empty collection counts as default, so SetState(csCustomized) without any fields still leaves
// csDefault.
TWZDBGridColumns::TColumnsState TWZDBGridColumns::State() const {
    return !items_.empty() && items_.front()->IsStored() ? TColumnsState::csCustomized : TColumnsState::csDefault;
}

void TWZDBGridColumns::SetState(TColumnsState s) {
    if (s == State()) return;
    if (s == TColumnsState::csDefault)
        Clear();
    else
        RebuildColumns();
}

void TWZDBGridColumns::RebuildColumns() {
    BeginUpdate();
    Clear();
    if (grid_) {
        for (const TWZFieldInfo& f : grid_->OwnerFields()) {
            TWZColumn* c = Add();
            // Only the name is set; caption, alignment and width are then resolved through Field()
            // when read.
            c->fieldName_ = f.fieldName;
        }
    }
    EndUpdate();
}

void TWZDBGridColumns::BeginUpdate() { ++updateCount_; }

void TWZDBGridColumns::EndUpdate() {
    // The count test ignores an unmatched call, and only the outermost EndUpdate notifies. The
    // pending flag is cleared before the callback so that an update opened there starts afresh;
    // while the grid is loading the notice is dropped.
    if (updateCount_ > 0 && --updateCount_ == 0 && pendingLayout_) {
        pendingLayout_ = false;
        if (grid_ && !grid_->OwnerLoading()) grid_->OwnerColumnsChanged();
    }
}

void TWZDBGridColumns::Update(TWZColumn* column, bool layout) {
    if (updateCount_ > 0) {
        // Inside an update even a repaint of one column is remembered as a change of the whole
        // collection; which column it was is lost.
        pendingLayout_ = true;
        return;
    }
    if (!grid_ || grid_->OwnerLoading()) return;
    if (column)
        grid_->OwnerColumnChanged(column, layout);
    else
        grid_->OwnerColumnsChanged();
}

}  // namespace qv
