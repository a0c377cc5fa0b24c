/*
 * Checks message boxes in recording mode, where each box shown becomes a record that the test
 * takes and inspects instead of a window. Yes/no questions get their reply from answers pushed
 * beforehand. The fixture switches recording on and clears the records before each test, so no
 * test sees the boxes of another.
 */
#include "foundation/dialogs/MessageBox.h"

#include <gtest/gtest.h>

namespace {

class MessageBoxes : public ::testing::Test {
protected:
    void SetUp() override {
        setMessageBoxRecording(true);
        clearMessageBoxRecords();
    }
    void TearDown() override { clearMessageBoxRecords(); }
};

TEST_F(MessageBoxes, ErrorBoxesAreRecordedWithCaptionAndText) {
    showErrorBox(std::string("Vostrem Load Error"), std::string("This preset could not be loaded!"));
    // A null text still gives a record, with an empty string as its text.
    showErrorBox("Bank Load Error", nullptr);
    const auto boxes = takeRecordedMessageBoxes();
    ASSERT_EQ(boxes.size(), 2u);
    EXPECT_EQ(boxes[0].caption, "Vostrem Load Error");
    EXPECT_EQ(boxes[0].text, "This preset could not be loaded!");
    EXPECT_FALSE(boxes[0].question);
    EXPECT_EQ(boxes[1].caption, "Bank Load Error");
    EXPECT_EQ(boxes[1].text, "");
    // Taking the records also removes them, so a second take finds nothing.
    EXPECT_TRUE(takeRecordedMessageBoxes().empty());
}

TEST_F(MessageBoxes, QuestionsAnswerNoUnlessScripted) {
    EXPECT_FALSE(askYesNo("Save", "Overwrite existing file ?"));
    pushMessageBoxAnswer(true);
    pushMessageBoxAnswer(false);
    EXPECT_TRUE(askYesNo("Save", "first"));
    EXPECT_FALSE(askYesNo("Save", "second"));
    // Both scripted answers are used up in the order pushed, so this question falls back to no.
    EXPECT_FALSE(askYesNo("Save", "third"));
    const auto boxes = takeRecordedMessageBoxes();
    ASSERT_EQ(boxes.size(), 4u);
    EXPECT_TRUE(boxes[1].question);
    EXPECT_TRUE(boxes[1].answer);
    EXPECT_FALSE(boxes[3].answer);
}

TEST_F(MessageBoxes, AnErrorBoxDoesNotUseUpAScriptedAnswer) {
    pushMessageBoxAnswer(true);
    showErrorBox("E", "t");
    EXPECT_TRUE(askYesNo("Q", "t"));
}

TEST_F(MessageBoxes, TextsKeepTheirUtf8) {
    showErrorBox(std::string("Fehler \xC3\xA4"), std::string("\xF0\x9F\x8E\xB9 Tarvo"));
    const auto boxes = takeRecordedMessageBoxes();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].caption, "Fehler \xC3\xA4");
    EXPECT_EQ(boxes[0].text, "\xF0\x9F\x8E\xB9 Tarvo");
}

} // namespace
