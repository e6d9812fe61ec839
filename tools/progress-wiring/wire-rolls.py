import json, copy, re
p = 'assets/templates/roll.json'
t = json.load(open(p))
root = t['templates'][0]
models = root['components'][0]['models']
tints = ['#FFF3D6', '#E8FFF8', '#F6FFD9', '#FFF0C2']
base = next(c for c in root['children'] if c['id'] == 'look4')
for n, tint in enumerate(tints, start=5):
    lid = f'look{n}'
    if lid in models:
        continue
    look = copy.deepcopy(base)
    look['id'] = lid
    look['name'] = f'Look {n}'
    look['active'] = False
    text = json.dumps(look).replace('rollLook4', f'rollLook{n}')
    root['children'].append(json.loads(text))
    models.append(lid)
open(p, 'w').write(json.dumps(t, indent=1) + '\n')
p = 'assets/config/factory.json'
s = open(p).read()
line = '  {"id": "rollLook4", "class": "MaterialAsset", "shader": "Roll", "color": "#E6FFEE"},'
assert line in s
extra = ''.join(f'\n  {{"id": "rollLook{n}", "class": "MaterialAsset", "shader": "Roll", "color": "{tint}"}},'
                for n, tint in enumerate(tints, start=5) if f'rollLook{n}"' not in s)
s = s.replace(line, line + extra, 1)
open(p, 'w').write(s)
