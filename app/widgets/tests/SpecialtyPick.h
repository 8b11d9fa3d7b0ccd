#pragma once

#include "FrmSelect.h"
#include "ModalProbe.h"

#include <functional>
#include <gtest/gtest.h>

// Runs an action that opens the evaluation-specialty picker and chooses the
// node with the key there.
inline void chooseSpecialtyIn(const std::function<void()>& action, int key) {
    const QString caption = ModalProbe::captionOpenedBy(action, [key](QWidget* w) {
        auto* picker = qobject_cast<TSelectForm*>(w);
        ASSERT_NE(picker, nullptr);
        ASSERT_TRUE(picker->setCurrentKey(key));
        picker->btnSelectClick();
    });
    EXPECT_EQ(caption, "参评专业选择");
}
