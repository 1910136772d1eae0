/*
 * Exercises the component stream and the transaction helpers. A writer collects objects with
 * AddComponent and emits them in a single WriteToStream or WriteToDataSet call; a reader creates
 * objects by class name, so the class has to be registered before it reads. The stream tests pass
 * the same TWZLabel objects through a memory buffer and through a blob field of a data set. The
 * last test runs begin, commit and rollback against a real database and judges them by the rows
 * that survive.
 */
#include <QBuffer>
#include <gtest/gtest.h>

#include "components/data/db_module.h"
#include "components/data/safe_trans.h"
#include "components/data/wz_stream.h"
#include "components/memtable/component_stream.h"
#include "foundation/dataset.h"
#include "support/fixture.h"

using namespace qv;

// A label of the controls library as the stream sees it: a class name and
// a few stored properties.
class TWZLabel : public QObject {
    Q_OBJECT
    Q_PROPERTY(QString Caption MEMBER Caption)
    Q_PROPERTY(int Left MEMBER Left)
    Q_PROPERTY(double Ratio MEMBER Ratio)
    Q_PROPERTY(bool Shown MEMBER Shown)
public:
    using QObject::QObject;
    QString Caption;
    int Left = 0;
    double Ratio = 0;
    bool Shown = false;
};

namespace {

// Ratio and Shown are set away from their defaults of 0 and false, so a property lost on the way
// shows up in the reading test.
TWZLabel* label(QObject* parent, const char* name, const char* caption, int left) {
    auto* l = new TWZLabel(parent);
    l->setObjectName(QString::fromLatin1(name));
    l->Caption = QString::fromUtf8(caption);
    l->Left = left;
    l->Ratio = 0.25;
    l->Shown = true;
    return l;
}

// Has the signature of OnRegister, so it serves both as that hook and as a direct call on a
// reader.
void registerLabel(TWZStream& s) {
    s.registerClass("TWZLabel", [](QObject* owner) { return new TWZLabel(owner); });
}

}  // namespace

TEST(ComponentStreamTest, ComponentsRoundTripAndClashingNamesTakeTheClassNameAndAFreeNumber) {
    QObject source;
    // Label1 sits inside a panel and Label2 directly under the owner. The panel itself is not
    // added to the stream, so Label1 needs another parent when it is read.
    QObject* panel = new QObject(&source);
    panel->setObjectName("Panel1");
    TWZLabel* a = label(panel, "Label1", "数量", 80);
    label(&source, "Label2", "单价", 160);

    TWZStream writer(&source);
    QStringList written;
    writer.OnWriteComponent = [&](TWZStream&, QObject* c) { written << c->objectName(); };
    writer.AddComponent(a);
    writer.AddComponent(source.findChild<TWZLabel*>("Label2"));
    writer.AddComponent(nullptr);  // ignored
    QBuffer buf;
    buf.open(QIODevice::WriteOnly);
    writer.WriteToStream(&buf);
    EXPECT_EQ(written, (QStringList{"Label1", "Label2"}));
    EXPECT_EQ(a->property("Tag").toInt(), 0);  // Panel1 is the first child of its owner

    // The target already holds Label1 and WZLabel1.
    QObject target;
    // The incoming Label1 clashes, so its name is rebuilt from the class name without the T plus
    // the first free number: WZLabel1 is taken, which gives WZLabel2. Label2 is free in the target
    // and stays as it is.
    label(&target, "Label1", "", 0);
    label(&target, "WZLabel1", "", 0);
    TWZStream reader(&target);
    reader.OnRegister = registerLabel;
    QList<QObject*> read;
    reader.OnReadComponent = [&](TWZStream&, QObject* c) { read << c; };
    // Closing and reopening switches the buffer from writing to reading and puts it back at the
    // first byte.
    buf.close();
    buf.open(QIODevice::ReadOnly);
    reader.ReadFromStream(&buf);
    ASSERT_EQ(read.size(), 2);
    auto* first = qobject_cast<TWZLabel*>(read[0]);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->objectName(), "WZLabel2");
    EXPECT_EQ(first->Caption, "数量");
    EXPECT_EQ(first->Left, 80);
    EXPECT_DOUBLE_EQ(first->Ratio, 0.25);
    EXPECT_TRUE(first->Shown);
    EXPECT_EQ(first->parent(), &target);  // StreamWindow: the owner
    EXPECT_EQ(read[1]->objectName(), "Label2");

    // A class nobody registered is a stream error, not a crash.
    QObject other;
    TWZStream bare(&other);
    // The same bytes were read without error above, so the throw can only come from the missing
    // registration.
    buf.seek(0);
    EXPECT_THROW(bare.ReadFromStream(&buf), StreamError);
}

TEST(ComponentStreamTest, RefusedComponentsLeaveOnlyTheEndMarker) {
    QObject owner;
    TWZStream s(&owner);
    s.AddComponent(label(&owner, "Label1", "x", 1));
    s.AddComponent(label(&owner, "Label2", "y", 2));
    int notified = 0;
    s.OnWritingComponent = [](TWZStream&, QObject*, bool& allow) { allow = false; };
    s.OnWriteComponent = [&](TWZStream&, QObject*) { ++notified; };
    QBuffer refused;
    refused.open(QIODevice::WriteOnly);
    s.WriteToStream(&refused);
    // Refusing a component suppresses its bytes, not its notification: OnWriteComponent still runs
    // for both labels.
    EXPECT_EQ(notified, 2);

    // A stream without components gives the reference bytes for an empty list.
    TWZStream empty(&owner);
    QBuffer none;
    none.open(QIODevice::WriteOnly);
    empty.WriteToStream(&none);
    EXPECT_EQ(refused.data(), none.data());

    int removed = 0;
    s.OnRemoveComponent = [&](TWZStream&, QObject*) { ++removed; };
    s.ClearComponents();
    // Writing did not empty the list, so clearing it reports both labels.
    EXPECT_EQ(removed, 2);
    EXPECT_TRUE(s.components().isEmpty());

    // Damaged bytes are refused.
    QByteArray cut = QByteArray("TPF0") + QByteArray(1, char(StreamValue::List));
    // The signature is followed by a list marker and nothing else, so the reader runs out of bytes
    // inside the list.
    QBuffer bad(&cut);
    bad.open(QIODevice::ReadOnly);
    TWZStream reader(&owner);
    // Registered here so that an unknown class cannot be the cause of the error.
    registerLabel(reader);
    EXPECT_THROW(reader.ReadFromStream(&bad), StreamError);
}

TEST(ComponentStreamTest, ABlobFieldHoldsTheComponents) {
    DataSet ds;
    ds.setFieldDefs({FieldDef{"RctCode"}, FieldDef{"RctData", QMetaType::QByteArray}});
    QObject owner;
    TWZStream s(&owner);
    s.DataSetRef = &ds;
    s.FieldName = "RctData";
    s.AddComponent(label(&owner, "Label1", "金额", 5));
    s.WriteToDataSet();  // closed: nothing happens
    ds.open();
    ds.append();
    ds.setValue("RctCode", "R1");
    // Runs between append and post, so the bytes go into the new record before it is stored.
    s.WriteToDataSet();
    ds.post();
    EXPECT_FALSE(ds.value("RctData").toByteArray().isEmpty());

    QObject target;
    TWZStream r(&target);
    registerLabel(r);
    r.DataSetRef = &ds;
    r.FieldName = "RctData";
    r.ReadFromDataSet();
    auto* l = target.findChild<TWZLabel*>("Label1");
    ASSERT_NE(l, nullptr);
    EXPECT_EQ(l->Caption, "金额");

    // A field that is not a byte array and a field that does not exist end in the same error type.
    r.FieldName = "RctCode";
    EXPECT_THROW(r.ReadFromDataSet(), DataSetError);
    r.FieldName = "Nope";
    EXPECT_THROW(r.ReadFromDataSet(), DataSetError);
}

class SafeTransTest : public qvtest::AcctSetFixture {};

TEST_F(SafeTransTest, BeginCommitsWhatIsPendingAndStartsAnew) {
    TdmDatabase module;
    // Both connection slots get the same database, which still has to end up with one open
    // transaction.
    module.setConnections(&db(), &db());
    db().runScript("CREATE TABLE tT (v INTEGER);\n");
    SafeBeginTrans(module);
    db().execute("INSERT INTO tT VALUES (1)");
    SafeBeginTrans(module);  // the first insert is kept
    // The depth is 1 and not 2 because the second begin commits the pending transaction instead of
    // nesting inside it.
    EXPECT_EQ(db().transactionDepth(), 1);
    db().execute("INSERT INTO tT VALUES (2)");
    SafeRollbackTrans(module);
    EXPECT_EQ(db().transactionDepth(), 0);
    // The rollback takes back only the 2; the 1 was already committed by the second begin.
    EXPECT_EQ(db().scalar("SELECT group_concat(v) FROM tT").toString(), "1");
    SafeRollbackTrans(module);  // none open: nothing
    SafeBeginTrans(module);
    db().execute("INSERT INTO tT VALUES (3)");
    SafeCommitTrans(module);
    EXPECT_EQ(db().scalar("SELECT COUNT(*) FROM tT").toInt(), 2);
    // Unlike a rollback, a commit with no open transaction is an error.
    EXPECT_THROW(SafeCommitTrans(module), DbError);
}

#include "stream_and_trans_test.moc"
