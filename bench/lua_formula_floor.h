#pragma once
#include <lua.hpp>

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
    lua_State *L_ = nullptr;
    std::vector<Field> fields_;
    int function_ = 0; // registry reference of the compiled formula
    int table_ = 0;    // registry reference of the field table
};

namespace lua_formula_floor {

// The formula of script_formula_bench.cpp in Lua: Round rounds half to even,
// FormatNumber groups thousands, Left counts characters.
inline const char *const kFormula = R"lua(
local floor = math.floor
local function round(x, d)
  local s = 10 ^ d
  local y = x * s
  local f = floor(y)
  local diff = y - f
  if diff > 0.5 or (diff == 0.5 and f % 2 == 1) then f = f + 1 end
  return f / s
end
local function formatNumber(x, d)
  local s = string.format("%." .. d .. "f", x)
  local int, frac = s:match("^(-?%d+)(.*)$")
  local sign = ""
  if int:sub(1, 1) == "-" then sign = "-"; int = int:sub(2) end
  int = int:reverse():gsub("(%d%d%d)", "%1,"):reverse()
  if int:sub(1, 1) == "," then int = int:sub(2) end
  return sign .. int .. frac
end
local function left(s, n)
  local e = utf8.offset(s, n + 1)
  if e then return s:sub(1, e - 1) end
  return s
end
return function(f)
  f["金额"] = f["单价"] * f["数量"]
  f["税额"] = round(f["金额"] * f["税率"] / 100, 2)
  f["价税合计"] = f["金额"] + f["税额"]
  if f["价税合计"] > 1000 then
    f["等级"] = "大额"
  elseif f["价税合计"] > 500 then
    f["等级"] = "中额"
  else
    f["等级"] = "小额"
  end
  if utf8.len(f["备注"]) == 0 then f["备注"] = f["用途"] .. "-" .. f["收款人"] end
  f["大写"] = formatNumber(f["价税合计"], 2)
  f["摘要"] = left(f["用途"], 4) .. f["票号"]
end
)lua";

} // namespace lua_formula_floor

inline LuaFormulaFloor::LuaFormulaFloor(std::vector<Field> fields)
    : L_(luaL_newstate()), fields_(std::move(fields))
{
    luaL_openlibs(L_);
    if (luaL_loadstring(L_, lua_formula_floor::kFormula) != LUA_OK || lua_pcall(L_, 0, 1, 0) != LUA_OK)
        return;
    function_ = luaL_ref(L_, LUA_REGISTRYINDEX);
    lua_createtable(L_, 0, int(fields_.size()));
    table_ = luaL_ref(L_, LUA_REGISTRYINDEX);
}

inline LuaFormulaFloor::~LuaFormulaFloor() { lua_close(L_); }

inline bool LuaFormulaFloor::run(const std::vector<std::string> &values)
{
    if (!function_)
        return false;
    lua_settop(L_, 0);
    lua_rawgeti(L_, LUA_REGISTRYINDEX, table_);
    for (size_t i = 0; i < fields_.size(); ++i) {
        if (!fields_[i].number || lua_stringtonumber(L_, values[i].c_str()) == 0)
            lua_pushlstring(L_, values[i].data(), values[i].size());
        lua_setfield(L_, 1, fields_[i].name.c_str());
    }
    lua_rawgeti(L_, LUA_REGISTRYINDEX, function_);
    lua_pushvalue(L_, 1);
    if (lua_pcall(L_, 1, 0, 0) != LUA_OK)
        return false;
    for (const Field &f : fields_)
        lua_getfield(L_, 1, f.name.c_str());
    return true;
}

inline std::string LuaFormulaFloor::value(size_t field) const
{
    size_t n = 0;
    const char *s = luaL_tolstring(L_, int(field) + 2, &n);
    std::string out(s, n);
    lua_pop(L_, 1);
    return out;
}
