// @vitest-environment jsdom
import { describe, expect, it } from 'vitest';
import { dansUnChamp } from './useRetourPlateforme';

describe('Escape belongs to the field', () => {
  it.each([
    ['<input>', true],
    ['<input type="search">', true],
    ['<input type="number">', true],
    ['<textarea></textarea>', true],
    ['<select><option>a</option></select>', true],
    ['<input type="radio">', false],
    ['<input type="checkbox">', false],
    ['<input type="range">', false],
    ['<button>a</button>', false],
    ['<div contenteditable="true"></div>', true],
  ])('%s → %s', (html, attendu) => {
    const hote = document.createElement('div');
    hote.innerHTML = html;
    const el = hote.firstElementChild as HTMLElement;
    if (el.hasAttribute('contenteditable')) Object.defineProperty(el, 'isContentEditable', { value: true });
    expect(dansUnChamp(el)).toBe(attendu);
  });
});
