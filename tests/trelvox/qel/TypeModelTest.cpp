/*
 * Checks the descriptions of QEL types without reading a file: the primitives, composed record
 * types with their field offsets, the set that numbers types, the three header records and types
 * known just by name. Offsets and typecodes are what readers and writers use to find data, so the
 * numbers here are the format itself. Constructing a QelTypedefSet also sets up the static header
 * types, which is why tests that use those pointers create a set first, even when they don't touch
 * it again.
 */
#include <gtest/gtest.h>

#include "trelvox/base/ScriptText.h"
#include "trelvox/qel/core/QelType.h"
#include "trelvox/qel/core/QelTypedefSet.h"
#include "trelvox/qel/core/header/HeaderRecords.h"
#include "trelvox/qel/core/reflect/SubstituteType.h"

namespace trelvox::qel::core {
namespace {

using header::QelFieldInfo;
using header::QelHeader;
using header::QelTypeInfo;

// A type's code is its place in the set, and the lookup must work in both directions. Strings and
// lists have size 4 because a field holds an index or an address and not the content. A dynamic
// value takes 8, four for the typecode and four for the payload.
TEST(QelTypes, PrimitivesHaveTheirNamesSizesAndCodes) {
    struct Row {
        const QelType* type;
        const char* name;
        int32_t size;
        int32_t code;
    };
    const Row rows[] = {{QelTypes::BOOLEAN, "boolean", 1, 0}, {QelTypes::INTEGER, "integer", 4, 1},
                        {QelTypes::FLOAT, "float", 4, 2},     {QelTypes::STRING, "string", 4, 3},
                        {QelTypes::LIST, "list", 4, 4},       {QelTypes::DYNAMIC, "dynamic", 8, 5}};
    QelTypedefSet set;
    for (const Row& row : rows) {
        EXPECT_EQ(row.type->getName(), row.name);
        EXPECT_EQ(row.type->getSize(), row.size) << row.name;
        EXPECT_EQ(set.getTypecode(row.type), row.code) << row.name;
        EXPECT_EQ(set.getType(row.code), row.type) << row.name;
    }
    EXPECT_EQ(QelTypes::BOOLEAN->toString(), "QelType [name=boolean]");
}

TEST(QelTypes, PrimitivesMakeNoInstance) {
    try {
        QelTypes::LIST->createInstance(nullptr);
        // FAIL() leaves the test at once, so a call that returns normally can't pass unnoticed.
        FAIL();
    } catch (const base::ScriptText& e) {
        EXPECT_EQ(e.text(), "Can't create an instance of type list");
    }
}

// Each field starts where the previous one ended, with no alignment: the int at 0, the string at
// 4, the boolean at 8, which makes a size of 9. Any padding would shift later fields and break the
// match with stored data.
TEST(ComposedType, LaysFieldsOutPackedInDeclarationOrder) {
    ComposedType base("Base");
    EXPECT_EQ(base.getSize(), 0);
    EXPECT_EQ(base.getParent(), nullptr);
    EXPECT_TRUE(base.getFields().empty());
    auto* i = base.createField("i", QelTypes::INTEGER);
    auto* s = base.createField("s", QelTypes::STRING);
    auto* b = base.createField("b", QelTypes::BOOLEAN);
    EXPECT_EQ(i->getAddress(), 0);
    EXPECT_EQ(s->getAddress(), 4);
    EXPECT_EQ(b->getAddress(), 8);
    EXPECT_EQ(base.getSize(), 9);
    ASSERT_EQ(base.getFields().size(), 3u);
    EXPECT_EQ(base.getFields()[1], s);

    ComposedType child("Child");
    // The parent is set before the first field is created, so the child's fields follow the
    // parent's nine bytes: f goes to 9 and the size becomes 13. getFields lists the child's own
    // fields and leaves out inherited ones.
    child.inherit(&base);
    auto* f = child.createField("f", QelTypes::FLOAT);
    EXPECT_EQ(f->getAddress(), 9);
    EXPECT_EQ(child.getSize(), 13);
    EXPECT_EQ(child.getFields().size(), 1u);
    EXPECT_TRUE(child.isA(&base));
    EXPECT_FALSE(base.isA(&child));

    ComposedType point("Point");
    point.createField("x", QelTypes::FLOAT);
    point.createField("y", QelTypes::FLOAT);
    ComposedType holder("Holder");
    // A composed type used as a field is embedded whole. Point's two floats take 0 to 7, so n
    // follows at 8.
    EXPECT_EQ(holder.createField("p", &point)->getAddress(), 0);
    EXPECT_EQ(holder.createField("n", QelTypes::INTEGER)->getAddress(), 8);
    EXPECT_EQ(holder.getSize(), 12);
    EXPECT_EQ(holder.toString(), "QelType [name=Holder]");
}

// A composed type made by hand describes a layout but has no means of building an object, so it
// fails with the same text as a primitive.
TEST(ComposedType, WithoutInstantiatorFailsLikeAPlainType) {
    ComposedType bare("Bare");
    try {
        bare.createInstance(nullptr);
        FAIL();
    } catch (const base::ScriptText& e) {
        EXPECT_EQ(e.text(), "Can't create an instance of type Bare");
    }
}

// Six primitives come first, at 0 to 5, followed by the three header records. Codes outside that
// range give null and do not throw, so callers have to check the result.
TEST(QelTypedefSet, BareSetHoldsTheNineBasicTypes) {
    QelTypedefSet set;
    ASSERT_EQ(set.getTypes().size(), 9u);
    EXPECT_EQ(set.getHash(), 0u);
    EXPECT_EQ(set.getType(6), QelHeader::QEL_HEADER);
    EXPECT_EQ(set.getType(7), QelTypeInfo::QEL_TYPE_INFO);
    EXPECT_EQ(set.getType(8), QelFieldInfo::QEL_FIELD_INFO);
    EXPECT_EQ(set.getType(9), nullptr);
    EXPECT_EQ(set.getType(-1), nullptr);
    ComposedType stranger("Stranger");
    // An unknown type yields 0, which is also the code of boolean. The result alone can't show
    // that a type is missing, so code that needs to know must look the type up by other means.
    EXPECT_EQ(set.getTypecode(&stranger), 0);
}

TEST(HeaderRecords, HaveTheFormatsLayout) {
    QelTypedefSet set;  // initialises the header types
    struct Row {
        const ComposedType* type;
        const char* name;
        int32_t size;
        std::vector<std::pair<const char*, int32_t>> fields;
    };
    // Every field takes four bytes except root, which is dynamic and takes eight: 16 + 8 gives the
    // header's size of 24. Each row pairs a field's name with its offset, in declaration order.
    const Row rows[] = {
        {QelHeader::QEL_HEADER,
         "QelHeader",
         24,
         {{"version", 0}, {"typeTableHash", 4}, {"typeTablePointer", 8}, {"stringTablePointer", 12}, {"root", 16}}},
        {QelTypeInfo::QEL_TYPE_INFO,
         "QelTypeInfo",
         16,
         {{"name", 0}, {"parent", 4}, {"fieldsPointer", 8}, {"size", 12}}},
        {QelFieldInfo::QEL_FIELD_INFO, "QelFieldInfo", 12, {{"name", 0}, {"type", 4}, {"fieldAddress", 8}}},
    };
    for (const Row& row : rows) {
        EXPECT_EQ(row.type->getName(), row.name);
        EXPECT_EQ(row.type->getSize(), row.size) << row.name;
        ASSERT_EQ(row.type->getFields().size(), row.fields.size()) << row.name;
        for (std::size_t i = 0; i < row.fields.size(); ++i) {
            EXPECT_EQ(row.type->getFields()[i]->getName(), row.fields[i].first);
            EXPECT_EQ(row.type->getFields()[i]->getAddress(), row.fields[i].second) << row.fields[i].first;
        }
    }
    EXPECT_EQ(QelHeader::root->getType(), QelTypes::DYNAMIC);
}

// Each new set relies on the header types being set up, so a repeated call must keep the same
// objects, since other code holds pointers to them. Adding the four fields again would double the
// size from 16 to 32.
TEST(HeaderRecords, InitializeTypeTwiceChangesNothing) {
    QelTypedefSet set;
    ComposedType* before = QelTypeInfo::QEL_TYPE_INFO;
    QelField* size = QelTypeInfo::size;
    QelTypeInfo::initializeType();
    EXPECT_EQ(QelTypeInfo::QEL_TYPE_INFO, before);
    EXPECT_EQ(QelTypeInfo::size, size);
    EXPECT_EQ(before->getSize(), 16);
}

// Such a type is built from names and given numbers, and mapTypes then turns the names into
// pointers. Size and offsets are taken as stated and not computed, so 12 stays 12. A name absent
// from the map, like "Missing", leaves a null type behind without an error, while the field's
// printed form uses the name.
TEST(SubstituteType, ResolvesParentAndFieldTypesByName) {
    reflect::SubstituteType parent("P", "", {}, 4);
    reflect::SubstituteType child("C", "P", {{"n", "integer", 4}, {"q", "Missing", 8}}, 12);
    child.mapTypes({{"P", &parent}, {"integer", QelTypes::INTEGER}});
    EXPECT_EQ(child.getParent(), &parent);
    EXPECT_EQ(child.getSize(), 12);
    EXPECT_EQ(child.getFields()[0]->getType(), QelTypes::INTEGER);
    EXPECT_EQ(child.getFields()[1]->getType(), nullptr);
    EXPECT_EQ(child.getFields()[0]->toString(), "QelField [name=n, typeName=integer, address=4]");
    EXPECT_FALSE(child.hasInstantiator());
}

}  // namespace
}  // namespace trelvox::qel::core
