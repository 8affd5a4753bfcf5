#pragma once
#include <string>
#include <vector>

// The floor of the compiled-formula benchmark: the same template formula
// written in Lua 5.4, compiled once, run with the field values passed in
// and every field read back.
class LuaFormulaFloor {
public:
    struct Field {
        std::string name;
        bool number = false; // the value is pushed as a number
    };

    explicit LuaFormulaFloor(std::vector<Field> fields);
    ~LuaFormulaFloor();
    LuaFormulaFloor(const LuaFormulaFloor &) = delete;
    LuaFormulaFloor &operator=(const LuaFormulaFloor &) = delete;

    // One recalculation; false when Lua reported an error. The field values
    // read back stay on the Lua stack until the next run.
    bool run(const std::vector<std::string> &values);
    // A field read back by the last run, as text.
    std::string value(size_t field) const;

private:
    struct lua_State *L_ = nullptr;
    std::vector<Field> fields_;
    int function_ = 0; // registry reference of the compiled formula
    int table_ = 0;    // registry reference of the field table
};
