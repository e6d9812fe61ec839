p = 'assets/scenes/main.json'
s = open(p).read()
systems = '''       {"name": "StarsSystem",
        "components": [{"class": "StarsSystem", "levelsConfig": "levelsConfig",
                        "stars": [{"Percents": 30}, {"Percents": 60}, {"Percents": 100}]}]},
       {"name": "MoneySystem",
        "components": [{"class": "MoneySystem", "levelsConfig": "levelsConfig", "coinTemplate": "flyingCoin"}]},
       {"name": "FlowersSystem",
        "components": [{"class": "FlowersSystem",
                        "flowers": ["flowerDaisy", "flowerButtercup", "flowerPink", "flowerPoppy", "flowerBluebell"]}]}'''
anchor = '"defaultLevelPos": [0, 0, 4], "durationMove": 0.8}]}'
assert anchor in s, 'levels system line moved'
if '"StarsSystem"' not in s:
    s = s.replace(anchor, anchor + ',\n' + systems, 1)
ground = '{"template": "ground", "position": [0, 0.005, 0]}'
assert ground in s, 'ground moved'
s = s.replace(ground, '''{"template": "ground", "id": "groundSurface", "position": [0, 0.005, 0],
     "children": [
       {"name": "Grass Blades", "position": [0, 0.002, 0],
        "components": [{"class": "MeshRenderer", "mesh": "none", "material": "grassBlades"},
                       {"class": "InteractionGrassField", "ground": "groundSurface", "size": [64, 64],
                        "bladeArea": [40, 40], "density": 3, "seed": 7}]}
     ]},
    {"name": "Grass Push", "components": [{"class": "InteractionGrass", "objects": ["player"]}]}''', 1)
open(p, 'w').write(s)
