import { describe, expect, it } from 'vitest';
import { nombre } from './nombres';

describe('reading a number', () => {
  it.each<[unknown, number]>([
    [12, 12],
    [-4.5, -4.5],
    ['12', 12],
    [' 4300.5 ', 4300.5],
    ['-3', -3],
    ['+7', 7],
    ['.5', 0.5],
    ['5.', 5],
    ['', 0],
    ['   ', 0],
    ['0x10', 0],
    ['1e3', 0],
    ['Infinity', 0],
    ['-Infinity', 0],
    ['0b1', 0],
    ['4 300', 0],
    ['4300,50', 0],
    ['douze', 0],
    [Number.NaN, 0],
    [Number.POSITIVE_INFINITY, 0],
    [null, 0],
    [undefined, 0],
    [true, 0],
    [[5], 0],
  ])('%j reads as %d', (valeur, attendu) => {
    expect(nombre(valeur)).toBe(attendu);
  });
});
