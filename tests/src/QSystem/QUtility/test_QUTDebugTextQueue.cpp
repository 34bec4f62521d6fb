// The debug text queue: texts drawn with the queue's font for their frames,
// then freed.
#include <cstdint>

#include <gtest/gtest.h>

#include "QSystem/QUtility/QUTDebugTextQueue.h"
#include "QSystem/QUtility/QUTResFont.h"
#include "tests/src/QSystem/QUtility/qut_test.h"
#include "tests/support/gx_recorder.h"

namespace {

TEST(QUTDebugTextQueue, DrawsEachTextForItsFramesWithTheFont) {
    QUTResFont font(kQUTSystemFontResource.data(), nullptr);
    QUTDebugTextQueue* queue = QUTDebugTextQueue::create(nullptr, nullptr);
    EXPECT_EQ(QUTDebugTextQueue::create(&font, nullptr), queue); // once
    EXPECT_EQ(queue->setFont(&font), nullptr);
    EXPECT_EQ(queue->setFont(nullptr), &font); // null keeps the font
    EXPECT_EQ(queue->getFont(), &font);
    queue->enter(10, 20, 2, "AB");
    queue->enter(10, 40, 1, "C");
    EXPECT_EQ(queue->getEntryCount(), 2u);
    queue->setColor(GXColor{1, 2, 3, 4});

    quttest::twoD() = {};
    gxrec::reset();
    queue->flush();
    ASSERT_EQ(quttest::twoD().ortho.size(), 1u);
    EXPECT_FLOAT_EQ(quttest::twoD().ortho[0].width, 640.0f);
    EXPECT_FLOAT_EQ(quttest::twoD().ortho[0].nearZ, -1.0f);
    EXPECT_EQ(gxrec::count(gxrec::Fn::GXBegin), 3u); // A, B and C at the font's size
    EXPECT_FLOAT_EQ(gxrec::find(gxrec::Fn::GXPosition3f, 4)->f[0], 22.0f);
    EXPECT_EQ(gxrec::find(gxrec::Fn::GXColor4u8)->i[0], 1);
    EXPECT_EQ(queue->getEntryCount(), 1u); // C's one frame is over

    gxrec::reset();
    queue->setVisible(false);
    queue->flush(5, 6, 100, 50);
    EXPECT_EQ(gxrec::count(gxrec::Fn::GXBegin), 0u);
    EXPECT_FLOAT_EQ(quttest::twoD().ortho[1].x, 5.0f);
    EXPECT_EQ(queue->getEntryCount(), 0u); // aged while hidden
    queue->enter(0, 0, 0, "gone after one flush");
    queue->flush();
    EXPECT_EQ(queue->getEntryCount(), 0u);
    QUTDebugTextQueue::destroy();
}

} // namespace
