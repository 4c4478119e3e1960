-- Generator hooks for tolua++5.1 (-L): what the binding adds to every
-- generated function. The C side of each hook is in VorpexBinding.h.

-- Whole-number arguments are range-checked before the C++ cast: a script
-- passing nan or 1e300 gets a Lua error instead of an undefined conversion.
_basic['int'] = 'vorpexint'
_basic_ctype['vorpexint'] = 'lua_Number'

-- Every object push goes through the binding, which ties records handed out
-- by reference to the object they live in.
function get_push_function(t)
	return 'vorpex_pushusertype'
end

-- C++ exceptions (bad index, missing global, no memory) become Lua errors
-- naming the function instead of unwinding through the interpreter.
function pre_call_hook(f)
	output('  VORPEX_TRY {')
end

function post_call_hook(f)
	output('  } VORPEX_CATCH("' .. f.lname .. '");')
end

-- A deleted object is still a userdata of its class (with a null pointer):
-- where the generated check refuses nil for an object passed by value or
-- reference, it refuses a deleted object as well.
local outchecktype = classDeclaration.outchecktype
function classDeclaration:outchecktype(narg)
	return (string.gsub(outchecktype(self, narg), "tolua_isvaluenil%(", "vorpex_isvaluenil("))
end
