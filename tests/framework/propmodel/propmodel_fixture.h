#pragma once
// A small model written the way the component models are: slot tables plus the
// constructor's adjustments.
#include "ksproperties.h"

#include <gtest/gtest.h>

#include <ostream>

inline void PrintTo(const QString& Text, std::ostream* Out)
{
    *Out << '"' << Text.toStdString() << '"';
}

class TTestImage : public TksSubItemProperty
{
    KS_PROPERTY_CLASS(TTestImage, TksSubItemProperty)
public:
    explicit TTestImage(const TksCreateArgs& Args);
};

class TTestSize : public TksArrayProperty
{
    KS_PROPERTY_CLASS(TTestSize, TksArrayProperty)
public:
    explicit TTestSize(const TksCreateArgs& Args) : TksArrayProperty(Args) {}
};

class TTestItem : public TksSubItemProperty
{
    KS_PROPERTY_CLASS(TTestItem, TksSubItemProperty)
public:
    explicit TTestItem(const TksCreateArgs& Args);
};

class TTestDerivedItem : public TTestItem
{
    KS_PROPERTY_CLASS(TTestDerivedItem, TTestItem)
public:
    explicit TTestDerivedItem(const TksCreateArgs& Args);
};

// Resets the writer settings and the variable list around each test.
class PropModelTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ExpressionIndent = 4;
        QuotePropNames = false;
        ScriptVariables.Clear();
    }
    void TearDown() override
    {
        ExpressionIndent = 4;
        QuotePropNames = false;
        ScriptVariables.Clear();
    }
};
