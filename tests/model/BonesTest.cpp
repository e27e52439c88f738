/*
 * Checks how a bone list links bones into trees, poses them, and finds, selects and visits them.
 * CreateBone gives loose bones, SetParent joins them, and PoseBones then works out Position from
 * RestPosition and the stored angles. Pointers from CreateBone are used after more bones are made,
 * so bones must not move in memory.
 */
#include "model/Bones.h"

#include <gtest/gtest.h>

#include <numbers>

using namespace karst;

TEST(BonesTest, PoseRotatesChildAboutRoot) {
    TBoneList list;
    TBone* child = list.CreateBone(10, 0, 0);
    TBone* root = list.CreateBone(0, 0, 0);
    ASSERT_TRUE(list.SetParent(child, root));
    // The second index of Angles is the frame passed to PoseBones. A positive quarter turn takes
    // (10, 0) to (0, -10).
    root->Angles[0][3] = std::numbers::pi_v<float> / 2;
    list.PoseBones(3);
    EXPECT_NEAR(child->Position.x, 0, 1e-5);
    EXPECT_NEAR(child->Position.y, -10, 1e-5);
    EXPECT_EQ(root->Position, Vec3(0, 0, 0));
    EXPECT_EQ(child->RestPosition, Vec3(10, 0, 0));
}

TEST(BonesTest, TwoLevelsRotateAboutPosedAncestor) {
    TBoneList list;
    TBone* g = list.CreateBone(20, 0, 0);
    TBone* a = list.CreateBone(10, 0, 0);
    TBone* r = list.CreateBone(0, 0, 0);
    list.SetParent(a, r);
    list.SetParent(g, a);
    a->Angles[0][0] = std::numbers::pi_v<float> / 2;
    list.PoseBones(0);
    EXPECT_NEAR(g->Position.x, 10, 1e-5);
    EXPECT_NEAR(g->Position.y, -10, 1e-5);
    // a keeps its own turn, so g's offset from a turns twice, from (10, 0) to (-10, 0); added to a
    // at (0, -10) this gives (-10, -10). Each pose starts from rest, not from the last pose.
    r->Angles[0][0] = std::numbers::pi_v<float> / 2;
    list.PoseBones(0);
    EXPECT_NEAR(a->Position.x, 0, 1e-5);
    EXPECT_NEAR(a->Position.y, -10, 1e-5);
    EXPECT_NEAR(g->Position.x, -10, 1e-5);
    EXPECT_NEAR(g->Position.y, -10, 1e-5);
}

TEST(BonesTest, FindReturnsChildBeforeParent) {
    TBoneList list;
    TBone* child = list.CreateBone(0.05f, 0, 0);
    TBone* parent = list.CreateBone(0, 0, 0);
    list.SetParent(child, parent);
    // The parent lies exactly on the point and the child 0.05 away, so distance does not decide
    // between them.
    EXPECT_EQ(list.FindBoneAt({0, 0, 0}, 0.1f, true, true, false), child);
    EXPECT_EQ(list.FindBoneAt({5, 0, 0}, 0.1f, true, true, false), nullptr);
}

TEST(BonesTest, EmptyListOperationsDoNothing) {
    TBoneList list;
    list.SelectAllBones(1);
    EXPECT_FALSE(list.AnyBoneSelected());
    list.PoseBones(0);
    list.ResetPose();
    list.RewindToFirstRoot();
    EXPECT_EQ(list.First(), nullptr);
}

TEST(BonesTest, ReassigningFirstChildKeepsSiblingList) {
    TBoneList list;
    TBone* c2 = list.CreateBone(2, 0, 0);
    TBone* c1 = list.CreateBone(1, 0, 0);
    TBone* p = list.CreateBone(0, 0, 0);
    TBone* q = list.CreateBone(5, 0, 0);
    list.SetParent(c2, p);
    list.SetParent(c1, p); // c1 is now the first child, c2 next
    ASSERT_EQ(p->FirstChild, c1);
    list.SetParent(c1, q);
    EXPECT_EQ(p->FirstChild, c2);
    EXPECT_EQ(c2->PrevSibling, nullptr);
    EXPECT_EQ(q->FirstChild, c1);
}

TEST(BonesTest, SetParentRefusesCycles) {
    TBoneList list;
    TBone* c = list.CreateBone(1, 0, 0);
    TBone* p = list.CreateBone(0, 0, 0);
    list.SetParent(c, p);
    EXPECT_FALSE(list.SetParent(p, c));
    EXPECT_FALSE(list.SetParent(p, p));
    EXPECT_EQ(p->Parent, nullptr);
    EXPECT_EQ(c->Parent, p);
}

TEST(BonesTest, SelectInBoxAndVisitOrder) {
    TBoneList list;
    TBone* b1 = list.CreateBone(1, 1, 0);
    TBone* b2 = list.CreateBone(5, 5, 0);
    // The corners run down in X and up in Y, so their order must not matter.
    list.SelectBonesInBox({2, 0, 0}, {0, 2, 0}, true, true, false, 1);
    EXPECT_EQ(b1->Selected, 1);
    EXPECT_EQ(b2->Selected, 0);
    list.SetParent(b1, b2);
    b2->Selected = 1;
    std::vector<TBone*> order;
    list.ForEachSelectedBone([&](TBone& b) { order.push_back(&b); });
    EXPECT_EQ(order, (std::vector<TBone*>{b1, b2}));
}
