// Depth only: the sun's shadow map keeps the nearest surface.
in vec3 v_WorldPosition;
in vec3 v_Normal;
in vec2 v_TexCoord;
in vec4 v_Color;
in vec4 v_ShadowPosition;

out vec4 o_Color;

void main() { o_Color = vec4(1.0); }
