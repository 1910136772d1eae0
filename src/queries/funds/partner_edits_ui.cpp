/*
 * Pairs a partner edit with a category edit, each with a picker button, and turns what they hold
 * into a query condition and its caption. The edits exclude each other: eventFilter() empties one
 * when focus enters the other. The buttons store a picked name and code through setPicked(), and
 * condition() later reads the text and Hint of the edits.
 */
#include "queries/funds/partner_edits_ui.h"

#include <QEvent>
#include <QToolButton>

#include "masterdata/picker_button_ui.h"
#include "queries/conditions/code_edit_widget.h"

namespace qv {

TPartnerEdits::TPartnerEdits(QWidget* box, PartnerDebtSide::Kind kind, const QString& partnerLabel,
                             const QString& sortLabel, const std::function<void(const QString&, QWidget*)>& addField)
    : QObject(box), kind_(kind) {
    const bool clients = kind == PartnerDebtSide::Clients;
    EditPartner = new TCodeEdit(box);
    EditPartner->setObjectName(clients ? QStringLiteral("EditClient") : QStringLiteral("EditSupplier"));
    SpeedButton1 = pickerButton(box, QStringLiteral("SpeedButton1"));
    addField(partnerLabel, pickerBox(box, EditPartner, SpeedButton1));
    EditPartnerSort = new TCodeEdit(box);
    EditPartnerSort->setObjectName(clients ? QStringLiteral("EditClientSort") : QStringLiteral("EditSupplierSort"));
    SpeedButton2 = pickerButton(box, QStringLiteral("SpeedButton2"));
    addField(sortLabel, pickerBox(box, EditPartnerSort, SpeedButton2));
    // Chosen once by side, so the click handlers need not tell clients from suppliers.
    if (clients) {
        pick = [](QWidget* o) { return pickClient(o); };
        pickSort = [](QWidget* o) { return pickClientCategory(o); };
    } else {
        pick = [](QWidget* o) { return pickSupplier(o); };
        pickSort = [](QWidget* o) { return pickSupplierCategory(o); };
    }
    EditPartner->installEventFilter(this);
    EditPartnerSort->installEventFilter(this);
    connect(SpeedButton1, &QToolButton::clicked, this, &TPartnerEdits::SpeedButton1Click);
    connect(SpeedButton2, &QToolButton::clicked, this, &TPartnerEdits::SpeedButton2Click);
}

bool TPartnerEdits::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::FocusIn) {
        if (watched == EditPartner) EditPartnerSort->clear();
        if (watched == EditPartnerSort) EditPartner->clear();
    }
    // The base filter returns false, so the edit still handles the focus event itself.
    return QObject::eventFilter(watched, event);
}

void TPartnerEdits::SpeedButton1Click() {
    const CondPick p = pick(EditPartner->window());
    // A dismissed picker or an empty code leaves the edit as it was.
    if (p.chosen && !p.code.isEmpty()) EditPartner->setPicked(p.name, p.code);
    // Focus entering here runs eventFilter(), which empties the category even when nothing was
    // picked.
    EditPartner->setFocus();
}

void TPartnerEdits::SpeedButton2Click() {
    const CondPick p = pickSort(EditPartnerSort->window());
    if (!p.code.isEmpty()) EditPartnerSort->setPicked(p.name, p.code);
    EditPartnerSort->setFocus();
}

// Partner text wins over the category, and two empty edits give an empty condition. With column
// Client, text Alpha and Hint 007, a row matches on Client = Alpha, Name = Alpha or Client = 007.
Condition TPartnerEdits::condition(const QString& column) const {
    Condition c;
    const QString text = EditPartner->text();
    if (!text.isEmpty()) {
        QStringList alternatives;
        // One bind of the text serves both the code and the name comparison.
        const QString t = c.bind(text);
        alternatives << QStringLiteral("%1 = %2").arg(column, t) << QStringLiteral("Name = %1").arg(t);
        if (!EditPartner->Hint().isEmpty())
            alternatives << QStringLiteral("%1 = %2").arg(column, c.bind(EditPartner->Hint()));
        c.addClause(alternatives.join(QStringLiteral(" OR ")));
    } else if (!EditPartnerSort->text().isEmpty()) {
        addCategory(c, QStringLiteral("Sortcode"), EditPartnerSort->Hint());
    }
    return c;
}

QString TPartnerEdits::caption() const {
    const bool clients = kind_ == PartnerDebtSide::Clients;
    QString caption;
    if (!EditPartner->text().isEmpty())
        caption = (clients ? QStringLiteral("客户:") : QStringLiteral("供应商:")) + EditPartner->text();
    if (!EditPartnerSort->text().isEmpty())
        caption += (clients ? QStringLiteral(" 客户类别:") : QStringLiteral(" 供应商类别:")) + EditPartnerSort->text();
    return caption;
}

}  // namespace qv
