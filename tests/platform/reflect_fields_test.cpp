// Static fields and setting fields by name.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "platform/log.h"
#include "platform/world.h"

namespace {

class field_probe : public eng::Behaviour {
 public:
  // A static member lives as long as the program, so a value set by one test is still there for
  // the next.
  static int shared_count;
  bool flag = true;
  int amount = 3;
  // std::vector<bool> packs its elements and cannot give out a bool&, so it does not read and
  // write like other lists.
  std::vector<bool> flags;
  static void reflect(eng::ClassBuilder<field_probe>& c) {
    c.field("flag", &field_probe::flag)
        .field("amount", &field_probe::amount)
        .field("flags", &field_probe::flags)
        .static_field("shared_count", &field_probe::shared_count);
  }
};
int field_probe::shared_count = 0;
ENG_REGISTER(field_probe);

TEST(ReflectFields, StaticFieldIsSharedByEveryInstance) {
  eng::World w;
  auto* a = w.create_object("a")->add_component<field_probe>();
  auto* b = w.create_object("b")->add_component<field_probe>();
  ASSERT_TRUE(eng::set_field(*a, "shared_count", 7));
  EXPECT_EQ(field_probe::shared_count, 7);
  // Set through a and read through b: the 7 can only arrive if both use the same variable.
  const eng::FieldInfo* f = b->class_info().field("shared_count");
  ASSERT_NE(f, nullptr);
  eng::Json out;
  f->write(*f, b, out);
  EXPECT_EQ(out, 7);
}

TEST(ReflectFields, SetFieldByNameChecksNameAndType) {
  eng::World w;
  auto* p = w.create_object("p")->add_component<field_probe>();
  EXPECT_TRUE(eng::set_field(*p, "flag", false));
  EXPECT_FALSE(p->flag);
  eng::logging::clear_capture();
  EXPECT_FALSE(eng::set_field(*p, "amount", "many"));
  // A value of the wrong type is refused and the old one stays.
  EXPECT_EQ(p->amount, 3);
  EXPECT_FALSE(eng::set_field(*p, "nothing", 1));
  // The message names both the class and the field, so a misspelt name can be found from the log.
  EXPECT_TRUE(eng::logging::captured_contains("field_probe has no field nothing"));
}

TEST(ReflectFields, ListOfFlagsReadsAndWrites) {
  eng::World w;
  auto* p = w.create_object("p")->add_component<field_probe>();
  ASSERT_TRUE(eng::set_field(*p, "flags", eng::Json::array({true, false, true})));
  EXPECT_EQ(p->flags, (std::vector<bool>{true, false, true}));
  const eng::FieldInfo* f = p->class_info().field("flags");
  eng::Json out;
  f->write(*f, p, out);
  EXPECT_EQ(out, eng::Json::array({true, false, true}));
  // One element of the wrong type is enough to refuse the list. What flags holds afterwards is not
  // checked.
  EXPECT_FALSE(eng::set_field(*p, "flags", eng::Json::array({true, "no"})));
}

}  // namespace
