// The vertex stage of lit and shaded surfaces: world position and normal, texture coordinate
// (with the per-instance offset) and the linear vertex colour, for the fragment stage to read as
// v_world, v_normal, v_uv and v_color. Include after Common.glsl.
#ifdef VERTEX
out vec2 v_uv;
out vec3 v_normal;
out vec3 v_world;
out vec4 v_color;

void main() {
    vec4 world = i_model * vec4(a_position, 1.0);
    v_world = world.xyz;
    v_normal = mat3(i_model) * a_normal;
    v_uv = a_uv + i_uvOffset.xy;
    v_color = vec4(SrgbToLinear(i_color.rgb * a_color.rgb), i_color.a * a_color.a);
    gl_Position = u_ViewProj * world;
}
#endif
